#include "video/TRVideoSaverPanel.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QSlider>

TRVideoSaverPanel::TRVideoSaverPanel(QWidget* parent)
    : QWidget(parent)
{
    m_fileFormatSelector = new QComboBox(this);
    m_fileFormatSelector->setObjectName(QStringLiteral("fileFormatSelector"));
    m_fileFormatSelector->addItems({QStringLiteral("MPEG File Format"), QStringLiteral("GIF File Format")});
    m_qualitySlider = new QSlider(Qt::Horizontal, this);
    m_qualitySlider->setObjectName(QStringLiteral("qualitySlider"));
    m_qualitySlider->setRange(10, 100);
    m_qualitySlider->setFixedWidth(120);
    m_fpsSlider = new QSlider(Qt::Horizontal, this);
    m_fpsSlider->setObjectName(QStringLiteral("fpsSlider"));
    m_fpsSlider->setRange(1, 30);
    m_fpsSlider->setFixedWidth(120);
    m_qualityLabel = new QLabel(this);
    m_fpsLabel = new QLabel(this);
    m_resolutionLabel = new QLabel(this);
    m_sizeLabel = new QLabel(this);
    m_sizeLabel->setObjectName(QStringLiteral("sizeLabel"));
    for (QLabel* label : {m_qualityLabel, m_fpsLabel, m_resolutionLabel, m_sizeLabel})
        label->setMinimumWidth(80);

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(12, 4, 12, 4);
    layout->addWidget(m_fileFormatSelector, 0, 0, 2, 1);
    layout->addWidget(m_fpsSlider, 0, 1);
    layout->addWidget(m_fpsLabel, 0, 2);
    layout->addWidget(m_sizeLabel, 0, 3);
    layout->addWidget(m_qualitySlider, 1, 1);
    layout->addWidget(m_qualityLabel, 1, 2);
    layout->addWidget(m_resolutionLabel, 1, 3);

    connect(m_fileFormatSelector, &QComboBox::activated, this, [this](int index) {
        setFileFormat(index);
        emit fileFormatChanged();
    });
    connect(m_qualitySlider, &QSlider::valueChanged, this, [this](int value) {
        m_qualityLabel->setText(QStringLiteral("%1%").arg(value));
        emit qualityChanged();
    });
    connect(m_fpsSlider, &QSlider::valueChanged, this, [this](int value) {
        m_fpsLabel->setText(QStringLiteral("%1fps").arg(value));
        emit fpsChanged();
    });
    setFileFormat(0);
}

void TRVideoSaverPanel::setFileFormat(int format)
{
    m_fileFormatSelector->setCurrentIndex(format == 1 ? 1 : 0);
    const bool gif = format == 1;
    for (QWidget* control : {static_cast<QWidget*>(m_qualitySlider), static_cast<QWidget*>(m_fpsSlider),
                             static_cast<QWidget*>(m_qualityLabel), static_cast<QWidget*>(m_fpsLabel),
                             static_cast<QWidget*>(m_resolutionLabel), static_cast<QWidget*>(m_sizeLabel)})
        control->setVisible(gif);
}

int TRVideoSaverPanel::fileFormat() const
{
    return m_fileFormatSelector->currentIndex();
}

void TRVideoSaverPanel::setQuality(int percent)
{
    const QSignalBlocker quiet(m_qualitySlider);
    m_qualitySlider->setValue(percent);
    m_qualityLabel->setText(QStringLiteral("%1%").arg(m_qualitySlider->value()));
}

int TRVideoSaverPanel::quality() const
{
    return m_qualitySlider->value();
}

void TRVideoSaverPanel::setFps(int fps)
{
    const QSignalBlocker quiet(m_fpsSlider);
    m_fpsSlider->setValue(fps);
    m_fpsLabel->setText(QStringLiteral("%1fps").arg(m_fpsSlider->value()));
}

int TRVideoSaverPanel::fps() const
{
    return m_fpsSlider->value();
}

void TRVideoSaverPanel::setResolution(QSize size)
{
    // The size the GIF is written at: the whole picture above 98 %.
    const double share = quality() > 98 ? 1.0 : quality() / 100.0;
    m_resolutionLabel->setText(
        QStringLiteral("%1x%2px").arg(int(share * size.width())).arg(int(share * size.height())));
}

QString TRVideoSaverPanel::resolutionText() const
{
    return m_resolutionLabel->text();
}

void TRVideoSaverPanel::setFileVolume(const QString& text)
{
    m_sizeLabel->setText(text);
}

QString TRVideoSaverPanel::fileVolume() const
{
    return m_sizeLabel->text();
}
