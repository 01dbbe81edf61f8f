#include "video/VRITopPanel.h"

#include "foundation/TRStrings.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

VRITopPanel::VRITopPanel(int selectedFormat, QWidget* parent)
    : QWidget(parent)
{
    setFixedHeight(32);
    m_nameField = new QLineEdit(this);
    m_nameField->setObjectName(QStringLiteral("nameField"));
    m_filetypeSelector = new QComboBox(this);
    m_filetypeSelector->setObjectName(QStringLiteral("filetypeSelector"));
    // The first extension of video types 0 and 1.
    m_filetypeSelector->addItems({QStringLiteral("mp4"), QStringLiteral("gif")});
    m_filetypeSelector->setCurrentIndex(selectedFormat == 1 ? 1 : 0);
    m_saveButton
        = new QPushButton(TRStrings::text(QStringLiteral("recordingModuleStrings"), QStringLiteral("VRISave")), this);
    m_saveButton->setObjectName(QStringLiteral("saveButton"));
    m_uploadButton
        = new QPushButton(TRStrings::text(QStringLiteral("recordingModuleStrings"), QStringLiteral("VRIUpload")), this);
    m_uploadButton->setObjectName(QStringLiteral("uploadButton"));
    m_exportButton = new QToolButton(this);
    m_exportButton->setObjectName(QStringLiteral("exportButton"));
    m_exportButton->setArrowType(Qt::DownArrow);
    m_exportButton->setFixedWidth(28);
    for (QWidget* button : {static_cast<QWidget*>(m_saveButton), static_cast<QWidget*>(m_uploadButton),
                            static_cast<QWidget*>(m_exportButton)})
        button->setFocusPolicy(Qt::NoFocus);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(74, 2, 8, 2);
    layout->setSpacing(3);
    layout->addWidget(m_nameField, 1);
    layout->addWidget(m_filetypeSelector);
    layout->addSpacing(12);
    layout->addWidget(m_saveButton);
    layout->addWidget(m_uploadButton);
    layout->addWidget(m_exportButton);
}
