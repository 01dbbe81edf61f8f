#include "video/VRITopPanel.h"

#include "foundation/TRStrings.h"
#include "widgets/TREditorImageButton.h"
#include "widgets/TREditorTextButton.h"
#include "widgets/TRFiletypeSelector.h"
#include "widgets/TRWindowTitleField.h"

#include <cmath>

namespace {
// The name field starts where the editor's redo button (109 + 35) ends, 15 points on.
constexpr int topPanelNameLeft = 109 + 35 + 15;
constexpr int topPanelSelectorWidth = 40;
} // namespace

VRITopPanel::VRITopPanel(int selectedFormat, QWidget* parent)
    : QWidget(parent)
{
    setFixedHeight(32);
    m_uploadButton = new TREditorTextButton(this);
    m_uploadButton->setObjectName(QStringLiteral("uploadButton"));
    m_uploadButton->setTitle(TRStrings::text(QStringLiteral("recordingModuleStrings"), QStringLiteral("VRIUpload")));
    // Joined with the arrow, in the upload style; regular 12 points.
    m_uploadButton->setTag(21);
    m_uploadButton->resize(200, 25);
    m_uploadButton->sizeToFit();
    m_uploadFit = m_uploadButton->width();

    m_exportButton = new TREditorImageButton(this);
    m_exportButton->setObjectName(QStringLiteral("exportButton"));
    m_exportButton->setTitle(QStringLiteral("icnUploadExtended"));
    m_exportButton->setTag(23);

    m_saveButton = new TREditorTextButton(this);
    m_saveButton->setObjectName(QStringLiteral("saveButton"));
    m_saveButton->setTitle(TRStrings::text(QStringLiteral("recordingModuleStrings"), QStringLiteral("VRISave")));
    // Alone, bold 12 points, on the title bar's dark background.
    m_saveButton->setTag(0);
    m_saveButton->setStyle(QStringLiteral("1"));
    m_saveButton->resize(200, 25);
    m_saveButton->sizeToFit();
    m_saveFit = m_saveButton->width();

    m_nameField = new TRWindowTitleField(nullptr, this);
    m_nameField->setObjectName(QStringLiteral("nameField"));
    // A drop of the viewer's own movie onto its title would only paste its path.
    m_nameField->setAcceptDrops(false);
    m_filetypeSelector = new TRFiletypeSelector(this);
    m_filetypeSelector->setObjectName(QStringLiteral("filetypeSelector"));
    // The first extension of video types 0 and 1.
    m_filetypeSelector->addItems({QStringLiteral("mp4"), QStringLiteral("gif")});
    m_filetypeSelector->setCurrentIndex(selectedFormat == 1 ? 1 : 0);
    for (QWidget* button : {static_cast<QWidget*>(m_saveButton), static_cast<QWidget*>(m_uploadButton),
                            static_cast<QWidget*>(m_exportButton)})
        button->setFocusPolicy(Qt::NoFocus);
    layoutControls();
}

void VRITopPanel::layoutControls()
{
    const int w = width();
    const int base = int(std::round((height() - 25) / 2.0));
    // Upload ends 36 points from the right edge, the arrow joins it, Save ends 3 points before it.
    m_uploadButton->setGeometry(w - 52 - m_uploadFit, 3, m_uploadFit + 16, 25);
    m_exportButton->setGeometry(m_uploadButton->x() + m_uploadButton->width() - 1, base - 1, 28, 25);
    m_saveButton->setGeometry(m_uploadButton->x() - m_saveFit - 19, base - 1, m_saveFit + 16, 25);
    const int right = m_saveButton->x() - 15;
    const int y = int(std::round((height() - 27) / 2.0)) - 2;
    m_nameField->setGeometry(topPanelNameLeft, y, std::max(0, right - topPanelNameLeft - topPanelSelectorWidth), 27);
    m_filetypeSelector->setGeometry(right - topPanelSelectorWidth, y, topPanelSelectorWidth, 27);
    for (TREditorButton* button :
         {static_cast<TREditorButton*>(m_uploadButton), static_cast<TREditorButton*>(m_exportButton),
          static_cast<TREditorButton*>(m_saveButton)})
        button->updateCache();
}

void VRITopPanel::restoreTitleFieldWidth()
{
    layoutControls();
}

void VRITopPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutControls();
}
