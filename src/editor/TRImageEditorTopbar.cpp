#include "editor/TRImageEditorTopbar.h"

#include "editor/TRImageEditorToolbarDelegate.h"
#include "foundation/TRStrings.h"
#include "settings/TRAdvancedSettingsItem.h"
#include "widgets/TRArtView.h"
#include "widgets/TREditorImageButton.h"
#include "widgets/TREditorTextButton.h"
#include "widgets/TRFiletypeSelector.h"
#include "widgets/TRWindowTitleField.h"

#include <cmath>

namespace {

constexpr int buttonHeight = 25;
constexpr int fieldHeight = 27;

// Halves away from zero, as the bar's places are worked out.
int roundAway(double value)
{
    return int(std::lround(value));
}

// Qt's top of a control whose bottom lies y points over the bar's bottom edge.
int topFor(int y, int height)
{
    return TRImageEditorTopbar::barHeight - y - height;
}

// The 25-point buttons and the 27-point field and selector, centred in the bar.
int buttonTop()
{
    const int y = roundAway((TRImageEditorTopbar::barHeight - buttonHeight) / 2.0) - 1;
    return topFor(y, buttonHeight);
}

int fieldTop()
{
    const int y = roundAway((TRImageEditorTopbar::barHeight - fieldHeight) / 2.0) - 2;
    return topFor(y, fieldHeight);
}

QString editorText(const char* key)
{
    return TRStrings::text(QStringLiteral("TRImageEditor"), QString::fromLatin1(key));
}

} // namespace

TRImageEditorTopbar::TRImageEditorTopbar(TRImageEditorToolbarDelegate& delegate, std::function<int()> savedFiletype,
                                         TRNotificationCenter* notifications, int width, QWidget* parent)
    : QWidget(parent)
    , m_delegate(delegate)
    , m_savedFiletype(std::move(savedFiletype))
{
    setObjectName(QStringLiteral("TRImageEditorTopbar"));
    resize(width, barHeight);
    const int W = width;
    const int y1 = buttonTop();

    m_undoButton
        = makeImageButton(QStringLiteral("btnEditor_undo"), QRect(74, y1, 35, buttonHeight), undoTag, "undoButton");
    connect(m_undoButton, &QAbstractButton::clicked, this, &TRImageEditorTopbar::undo);
    m_redoButton
        = makeImageButton(QStringLiteral("btnEditor_redo"), QRect(109, y1, 35, buttonHeight), redoTag, "redoButton");
    connect(m_redoButton, &QAbstractButton::clicked, this, &TRImageEditorTopbar::redo);
    m_addScreenshotButton = makeImageButton(QStringLiteral("btnEditor_addScreenshot"), QRect(152, y1, 45, buttonHeight),
                                            addScreenshotTag, "addScreenshotButton");
    connect(m_addScreenshotButton, &QAbstractButton::clicked, this, &TRImageEditorTopbar::addScreenshot);

    // Upload, and the long Upload for the state without the export arrow, both sized to their title.
    m_uploadButton = new TREditorTextButton(this);
    m_uploadButton->setObjectName(QStringLiteral("uploadButton"));
    m_uploadButton->setTitle(editorText("Upload"));
    m_uploadButton->setGeometry(W - 8 - 35, y1, 200, buttonHeight);
    m_uploadButton->setTag(uploadTag);
    m_uploadButton->sizeToFit();
    m_uploadWidth = m_uploadButton->width();
    m_uploadButtonLong = std::make_unique<TREditorTextButton>();
    m_uploadButtonLong->setObjectName(QStringLiteral("uploadButtonLong"));
    m_uploadButtonLong->setTitle(editorText("Upload"));
    m_uploadButtonLong->setGeometry(W - 8 - 35, y1, 200, buttonHeight);
    m_uploadButtonLong->setTag(uploadLongTag);
    m_uploadButtonLong->sizeToFit();
    m_uploadButtonLong->resize(m_uploadButtonLong->width() + 40, buttonHeight);
    connect(m_uploadButton, &QAbstractButton::clicked, this, &TRImageEditorTopbar::upload);
    connect(m_uploadButtonLong.get(), &QAbstractButton::clicked, this, &TRImageEditorTopbar::upload);

    m_exportButton = makeImageButton(QStringLiteral("icnUploadExtended"), QRect(0, y1, 28, buttonHeight), exportTag,
                                     "exportButton");
    connect(m_exportButton, &QAbstractButton::clicked, this, &TRImageEditorTopbar::uploadExtended);

    // Save keeps its tag (a bold title, a button on its own) but wears the title bar's button
    // art: the lone-button art is light, and its title is white.
    m_saveButton = new TREditorTextButton(this);
    m_saveButton->setObjectName(QStringLiteral("saveButton"));
    m_saveButton->setTitle(editorText("Save"));
    m_saveButton->setGeometry(0, y1, 200, buttonHeight);
    m_saveButton->setTag(saveTag);
    m_saveButton->setStyle(QString::number(addScreenshotTag / 10));
    m_saveButton->sizeToFit();
    m_saveWidth = m_saveButton->width();
    connect(m_saveButton, &QAbstractButton::clicked, this, &TRImageEditorTopbar::save);

    // The separator lies over the joint of Upload and the arrow.
    m_separator = new TRArtView(QStringLiteral("btnEditorUploadSeparator"), this);
    m_separator->setObjectName(QStringLiteral("separator"));

    m_nameField = new TRWindowTitleField(notifications, this);
    m_nameField->setObjectName(QStringLiteral("nameField"));

    m_filetypeSelector = new TRFiletypeSelector(this);
    m_filetypeSelector->setObjectName(QStringLiteral("filetypeSelector"));
    for (int type : {int(TRAdvancedSettingsItem::JPEG), int(TRAdvancedSettingsItem::PNG)})
        m_filetypeSelector->addItem(TRAdvancedSettingsItem::imageFileExtensionForType(type).value_or(QString()));
    m_filetypeSelector->addItem(QString(QChar(0x24B6)));
    restoreFiletype();
    connect(m_filetypeSelector, &QComboBox::activated, this, &TRImageEditorTopbar::filetypeChanged);

    placeRightGroup();
    for (TREditorButton* button :
         {static_cast<TREditorButton*>(m_uploadButton), static_cast<TREditorButton*>(m_uploadButtonLong.get()),
          static_cast<TREditorButton*>(m_saveButton)})
        button->updateCache();
    // Above the arrow and Upload, whose ends it covers.
    m_separator->raise();
    m_buttons
        = {m_undoButton, m_redoButton, m_addScreenshotButton, m_saveButton, m_uploadButtonLong.get(), m_exportButton};
}

TRImageEditorTopbar::~TRImageEditorTopbar() = default;

TREditorImageButton* TRImageEditorTopbar::makeImageButton(const QString& title, const QRect& frame, int tag,
                                                          const char* name)
{
    auto* button = new TREditorImageButton(this);
    button->setObjectName(QString::fromLatin1(name));
    button->setTitle(title);
    button->setTag(tag);
    button->setGeometry(frame);
    button->updateCache();
    return button;
}

void TRImageEditorTopbar::placeRightGroup()
{
    const int W = width();
    const int y1 = buttonTop();
    const int w = m_uploadWidth;
    m_uploadButton->setGeometry(W - 8 - w - 16 - 28, y1, w + 16, buttonHeight);
    m_uploadButtonLong->setGeometry(W - 8 - (w + 16) - 24, y1, m_uploadButtonLong->width(), buttonHeight);
    m_exportButton->move(m_uploadButton->x() + m_uploadButton->width() - 1, y1);
    m_saveButton->setGeometry(m_uploadButtonLong->x() - m_saveWidth - 20, topFor(3, buttonHeight), m_saveWidth + 10,
                              buttonHeight);
    m_separator->setGeometry(m_exportButton->x() - 2, m_exportButton->y(), 3, buttonHeight);
    const int right = roundAway(m_saveButton->x() - 15);
    m_filetypeSelector->setGeometry(right - filetypeSelectorWidth, fieldTop(), filetypeSelectorWidth, fieldHeight);
    m_nameField->setGeometry(titleFieldLeft, fieldTop(), right - titleFieldLeft - filetypeSelectorWidth, fieldHeight);
}

void TRImageEditorTopbar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The left buttons stay; the selector, Save, Upload, the separator and the arrow keep their
    // distance to the right edge; the title field takes the width between.
    placeRightGroup();
}

void TRImageEditorTopbar::restoreTitleFieldWidth()
{
    const int left = roundAway(m_addScreenshotButton->x() + m_addScreenshotButton->width() + 15);
    const int right = roundAway(m_saveButton->x() - 15);
    m_nameField->resize(right - left - m_filetypeSelector->width(), m_nameField->height());
}

void TRImageEditorTopbar::undo()
{
    if (m_delegate.toolbarCanUndo())
        m_delegate.toolbarUndo();
}

void TRImageEditorTopbar::redo()
{
    if (m_delegate.toolbarCanRedo())
        m_delegate.toolbarRedo();
}

void TRImageEditorTopbar::addScreenshot()
{
    m_delegate.toolbarInsertScreenshot();
}

void TRImageEditorTopbar::save()
{
    m_delegate.toolbarSave();
}

void TRImageEditorTopbar::upload()
{
    m_delegate.toolbarUpload();
}

void TRImageEditorTopbar::uploadExtended()
{
    m_delegate.toolbarExport();
}

void TRImageEditorTopbar::filetypeChanged()
{
    m_delegate.toolbarFiletypeChanged();
}

int TRImageEditorTopbar::filetype() const
{
    return m_filetypeSelector->currentIndex();
}

void TRImageEditorTopbar::setFiletype(int filetype)
{
    // An index the selector has not stays unchosen: the selector keeps its choice.
    if (filetype >= 0 && filetype < m_filetypeSelector->count())
        m_filetypeSelector->setCurrentIndex(filetype);
}

void TRImageEditorTopbar::restoreFiletype()
{
    if (m_savedFiletype)
        setFiletype(m_savedFiletype());
}

void TRImageEditorTopbar::setExportButtonEnabled(bool enabled)
{
    m_exportEnabled = enabled;
    m_uploadButton->setVisible(enabled);
    m_separator->setVisible(enabled);
    m_exportButton->setVisible(enabled);
}

QPoint TRImageEditorTopbar::exportCorner() const
{
    const QRect upload = m_uploadButton->geometry();
    return QPoint(upload.x(), upload.y() + upload.height());
}

void TRImageEditorTopbar::setTooltipDelegate(TRMouseTrackerDelegate* delegate)
{
    m_tooltipDelegate = delegate;
    for (TREditorButton* button : {m_undoButton, m_redoButton, m_addScreenshotButton})
        button->setDelegate(delegate);
}

QPoint TRImageEditorTopbar::toolbarBasePoint() const
{
    const QPoint corner(0, height());
    return window() ? mapTo(window(), corner) : corner;
}
