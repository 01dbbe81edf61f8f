#include "editor/TREditorPanelWidthShadowStroke.h"

#include "editor/TRImageEditorToolbarDelegate.h"
#include "foundation/TRAnalytics.h"
#include "foundation/TRStrings.h"
#include "settings/TRSettingsManager.h"

#include <QCheckBox>
#include <QPainter>
#include <QSignalBlocker>
#include <QSlider>

namespace {

constexpr int widthPanelHeight = 82;

QCheckBox* widthPanelCheck(const QString& title, QWidget* parent)
{
    auto* check = new QCheckBox(title, parent);
    QFont font;
    font.setPixelSize(13);
    check->setFont(font);
    check->setStyleSheet(QStringLiteral("color: white"));
    check->adjustSize();
    check->resize(check->width(), 18);
    return check;
}

} // namespace

TREditorPanelWidthShadowStroke::TREditorPanelWidthShadowStroke(TRImageEditorToolbarDelegate& delegate,
                                                               TRSettingsManager* settings,
                                                               const TRAnalytics* analytics, QWidget* parent)
    : QWidget(parent)
    , m_delegate(delegate)
    , m_settings(settings)
    , m_analytics(analytics)
    , m_widthSlider(new QSlider(Qt::Horizontal, this))
    , m_shadowCheck(
          widthPanelCheck(TRStrings::text(QStringLiteral("TRImageEditor"), QStringLiteral("ShadowStroke")), this))
    , m_imageShadowCheck(widthPanelCheck(TRStrings::getSystemLanguage() == 1 ? QStringLiteral("Тень изображения")
                                                                             : QStringLiteral("Image shadow"),
                                         this))
{
    setObjectName(QStringLiteral("TREditorPanelWidthShadowStroke"));
    const auto place = [](QWidget* widget, int x, int y) { widget->move(x, widthPanelHeight - y - widget->height()); };
    m_widthSlider->setRange(1, 12);
    m_widthSlider->setTickInterval(1);
    m_widthSlider->setPageStep(2);
    m_widthSlider->resize(134, 27);
    place(m_widthSlider, 12, 5);
    place(m_shadowCheck, 12, 35);
    place(m_imageShadowCheck, 12, 35 + m_shadowCheck->height() + 5);
    m_imageShadowCheck->setChecked(settings && settings->appearanceShadowToImage());
    // The engine starts with the settings' shadow; the box shows it from the start, so that the
    // first showing of the editor applies what the engine has.
    m_shadowCheck->setChecked(settings && settings->btnEditorShadow());

    // Every move of the user's goes at once, so the engine follows the drag.
    connect(m_widthSlider, &QSlider::valueChanged, this,
            [this](int value) { m_delegate.toolbarWidthChanged(static_cast<double>(value)); });
    connect(m_shadowCheck, &QCheckBox::clicked, this, [this] { setShadowMode(); });
    connect(m_imageShadowCheck, &QCheckBox::clicked, this, [this] {
        if (!m_settings)
            return;
        m_settings->setAppearanceShadowToImage(m_imageShadowCheck->isChecked());
        m_settings->flushSettings();
    });
    setFixedSize(TRStrings::getSystemLanguage() == 1 ? 155 : 135, widthPanelHeight);
}

void TREditorPanelWidthShadowStroke::setLineWidth(double width)
{
    const QSignalBlocker blocker(m_widthSlider);
    m_widthSlider->setValue(static_cast<int>(width));
}

void TREditorPanelWidthShadowStroke::setShadowStroke(bool on)
{
    const QSignalBlocker blocker(m_shadowCheck);
    m_shadowCheck->setChecked(on);
}

void TREditorPanelWidthShadowStroke::setShadowStrokeAfterOpen()
{
    setShadowMode();
}

void TREditorPanelWidthShadowStroke::setShadowMode()
{
    const bool on = m_shadowCheck->isChecked();
    if (m_analytics)
        m_analytics->colorPanelSelectShadowStroke(on ? QStringLiteral("turn on") : QStringLiteral("turn off"));
    m_delegate.toolbarUseShadow(on);
}

void TREditorPanelWidthShadowStroke::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), QColor::fromRgbF(0, 0, 0, 0.7));
}
