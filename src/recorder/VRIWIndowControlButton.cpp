#include "recorder/VRIWIndowControlButton.h"

#include "recorder/VRIWindowControlButtonProtocol.h"
#include "widgets/TRControlArt.h"
#include "widgets/VRICompositeButtonProtocol.h"

#include <QMouseEvent>
#include <QPainter>

VRIWIndowControlButton::VRIWIndowControlButton(QWidget* parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
}

void VRIWIndowControlButton::initButton(int aquaColorVariant)
{
    m_windowIsKey = true;
    m_isMouseInside = false;
    m_isMousePressed = false;
    m_state = Normal;
    const QString name = m_buttonType == Close        ? QStringLiteral("close")
                         : m_buttonType == Minimise   ? QStringLiteral("minimise")
                         : m_buttonType == FullScreen ? QStringLiteral("fullscreen")
                                                      : QString();
    m_names.clear();
    if (!name.isEmpty()) {
        const QString base = QStringLiteral("traffic-") + name;
        const bool graphite = aquaColorVariant == 6;
        const QString suffix = graphite ? QStringLiteral("-graphite") : QString();
        m_names = {QStringLiteral("traffic-disabled"), graphite ? QStringLiteral("traffic-graphite") : base,
                   base + QStringLiteral("-hover") + suffix, base + QStringLiteral("-down") + suffix};
    }
    update();
}

void VRIWIndowControlButton::setControlButtonState(int state)
{
    m_state = state;
    update();
}

void VRIWIndowControlButton::setIsDisabled(bool disabled)
{
    m_isDisabled = disabled;
    update();
}

void VRIWIndowControlButton::paintEvent(QPaintEvent*)
{
    const int index = drawnState();
    if (index < 0 || index >= m_names.size())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    TRControlArt::draw(painter, m_names[index], QRectF(rect()));
}

void VRIWIndowControlButton::entered()
{
    if (m_isDisabled)
        return;
    m_isMouseInside = true;
    if (m_delegate)
        m_delegate->switchControlButtonsToState(m_windowIsKey ? Hovered : Pressed);
    if (m_isMousePressed)
        m_state = Pressed;
    update();
}

void VRIWIndowControlButton::exited()
{
    if (m_isDisabled)
        return;
    m_isMouseInside = false;
    if (m_delegate)
        m_delegate->switchControlButtonsToState(m_windowIsKey ? Normal : Inactive);
    update();
}

void VRIWIndowControlButton::enterEvent(QEnterEvent*)
{
    if (!m_isMouseInside)
        entered();
}

void VRIWIndowControlButton::leaveEvent(QEvent*)
{
    // While the button is held the pointer's place is followed by the moves.
    if (m_isMouseInside && !m_isMousePressed)
        exited();
}

void VRIWIndowControlButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // A disabled button swallows the press: the frame must not start a drag under it.
    if (m_isDisabled)
        return;
    if (m_locker)
        m_locker->lockMouseActions();
    m_isMousePressed = true;
    if (m_isMouseInside && m_delegate)
        m_delegate->switchControlButtonsToState(Hovered);
    m_state = Pressed;
    update();
}

void VRIWIndowControlButton::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_isMousePressed)
        return;
    const bool inside = rect().contains(event->position().toPoint());
    if (inside && !m_isMouseInside)
        entered();
    else if (!inside && m_isMouseInside)
        exited();
}

void VRIWIndowControlButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_isDisabled || event->button() != Qt::LeftButton || !m_isMousePressed)
        return;
    if (m_locker)
        m_locker->unlockMouseActions();
    m_isMousePressed = false;
    const bool inside = rect().contains(event->position().toPoint());
    if (inside) {
        m_state = Hovered;
        update();
        emit clicked();
        return;
    }
    if (m_isMouseInside)
        exited();
    m_state = m_delegate && m_delegate->isAnyButtonContainMouse() ? Hovered : Normal;
    update();
}
