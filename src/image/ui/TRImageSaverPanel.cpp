#include "image/ui/TRImageSaverPanel.h"

#include "foundation/TRStrings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QSlider>

TRImageSaverPanel::TRImageSaverPanel(qreal maxPixelRatio, QWidget* parent)
    : QWidget(parent)
    , m_fileFormatSelector(new QComboBox(this))
    , m_jpegQualitySlider(new QSlider(Qt::Horizontal, this))
    , m_qualityLabel(new QLabel(this))
    , m_sizeLabel(new QLabel(this))
{
    setObjectName(QStringLiteral("TRImageSaverPanel"));
    m_fileFormatSelector->addItems(
        {QStringLiteral("JPEG File Format"), QStringLiteral("PNG File Format"),
         TRStrings::text(QStringLiteral("SettingsWindow"), QStringLiteral("Auto file Format"))});
    m_fileFormatSelector->setFixedWidth(150);
    m_jpegQualitySlider->setRange(50, 100);
    m_jpegQualitySlider->setTracking(true);
    m_jpegQualitySlider->setFixedWidth(120);
    m_qualityLabel->setFixedWidth(40);
    m_sizeLabel->setMinimumWidth(200);
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 6, 0, 6);
    layout->addWidget(m_fileFormatSelector, 1, 0);
    layout->addWidget(m_jpegQualitySlider, 1, 1);
    layout->addWidget(m_qualityLabel, 1, 2);
    layout->addWidget(m_sizeLabel, 1, 3);
    if (maxPixelRatio > 1) {
        m_shrinkRetinaCheck = new QCheckBox(
            TRStrings::text(QStringLiteral("SettingsWindow"), QStringLiteral("Shrink Retina snaps")), this);
        layout->addWidget(m_shrinkRetinaCheck, 0, 0, 1, 4);
        connect(m_shrinkRetinaCheck, &QCheckBox::toggled, this, &TRImageSaverPanel::shrinkRetinaChanged);
    }
    connect(m_fileFormatSelector, &QComboBox::activated, this, [this](int index) {
        setFileFormat(index);
        emit fileFormatChanged();
    });
    connect(m_jpegQualitySlider, &QSlider::valueChanged, this, [this](int value) {
        m_qualityLabel->setText(QStringLiteral("%1%").arg(value));
        emit jpegQualityChanged();
    });
}

int TRImageSaverPanel::fileFormat() const
{
    return m_fileFormatSelector->currentIndex();
}

void TRImageSaverPanel::setFileFormat(int format)
{
    m_fileFormatSelector->setCurrentIndex(format);
    m_jpegQualitySlider->setEnabled(format != 1);
}

std::uint64_t TRImageSaverPanel::jpegQuality() const
{
    return static_cast<std::uint64_t>(m_jpegQualitySlider->value());
}

void TRImageSaverPanel::setJpegQuality(std::uint64_t quality)
{
    const QSignalBlocker quiet(m_jpegQualitySlider);
    m_jpegQualitySlider->setValue(static_cast<int>(quality));
    m_qualityLabel->setText(QStringLiteral("%1%").arg(m_jpegQualitySlider->value()));
}

bool TRImageSaverPanel::shrinkRetina() const
{
    return m_shrinkRetinaCheck && m_shrinkRetinaCheck->isChecked();
}

void TRImageSaverPanel::setShrinkRetina(bool on)
{
    if (!m_shrinkRetinaCheck)
        return;
    const QSignalBlocker quiet(m_shrinkRetinaCheck);
    m_shrinkRetinaCheck->setChecked(on);
}

QString TRImageSaverPanel::fileVolume() const
{
    return m_sizeLabel->text();
}

void TRImageSaverPanel::setFileVolume(const QString& text)
{
    m_sizeLabel->setText(text);
}
