#include "widgets/TRTrafficLightButton.h"

#include "widgets/TRControlArt.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

TRTrafficLightButton::TRTrafficLightButton(const QString& name, const QRect& frame, QWidget* parent)
    : QAbstractButton(parent)
    , m_name(name)
{
    setFocusPolicy(Qt::NoFocus);
    setGeometry(frame);
    updateCache();
}

void TRTrafficLightButton::setAquaColorVariant(int variant)
{
    m_variant = variant;
    updateCache();
}

QStringList TRTrafficLightButton::stateImageNames() const
{
    const bool graphite = m_variant == 6;
    const QString suffix = graphite ? QStringLiteral("-graphite") : QString();
    const QString base = QStringLiteral("traffic-%1").arg(m_name);
    return {graphite ? QStringLiteral("traffic-graphite") : base + suffix, QStringLiteral("traffic-disabled"),
            base + QStringLiteral("-down") + suffix, base + QStringLiteral("-hover") + suffix};
}

void TRTrafficLightButton::updateCache()
{
    const QStringList names = stateImageNames();
    for (int state = 0; state < 4; ++state)
        m_cache[state] = TRControlArt::image(names[state], TRControlArt::size(names[state]), devicePixelRatioF());
    update();
}

QImage TRTrafficLightButton::cacheImage(int state) const
{
    return state >= 0 && state < 4 ? m_cache[state] : QImage();
}

void TRTrafficLightButton::setTrafficLightState(int state)
{
    m_state = state;
    update();
}

void TRTrafficLightButton::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange)
        setTrafficLightState(isEnabled() && m_isActive ? Normal : Inactive);
    QAbstractButton::changeEvent(event);
}

void TRTrafficLightButton::setActive(bool active)
{
    if (!isEnabled())
        return;
    setTrafficLightState(active ? Normal : Inactive);
    m_isActive = active;
}

void TRTrafficLightButton::mouseOver(bool over)
{
    if (!isEnabled())
        return;
    setTrafficLightState(over ? Hovered : m_isActive ? Normal : Inactive);
    m_isMouseIn = over;
}

void TRTrafficLightButton::mousePressEvent(QMouseEvent* event)
{
    setTrafficLightState(Pressed);
    QAbstractButton::mousePressEvent(event);
}

void TRTrafficLightButton::mouseReleaseEvent(QMouseEvent* event)
{
    setTrafficLightState(Hovered);
    QAbstractButton::mouseReleaseEvent(event);
}

void TRTrafficLightButton::paintEvent(QPaintEvent*)
{
    const QImage& picture = m_cache[m_state];
    if (picture.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(QRectF(rect()), picture);
}
