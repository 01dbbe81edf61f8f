#include "widgets/VRIThreeSliceButton.h"

#include "foundation/TRGeometry.h"
#include "widgets/TRControlArt.h"
#include "widgets/VRICompositeButtonProtocol.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

namespace {
int slot(int state)
{
    return state == TREditorButton::Hovered ? 1 : state == TREditorButton::Down ? 2 : 0;
}
} // namespace

VRIThreeSliceButton::VRIThreeSliceButton(QWidget* parent)
    : TREditorButton(parent)
{
    // The checked state is the button's own: it changes after the click's action, not before.
    setCheckable(true);
}

void VRIThreeSliceButton::setSlices(int state, const Slices& slices)
{
    m_slices[slot(state)] = slices;
}

VRIThreeSliceButton::Slices VRIThreeSliceButton::slices(int state) const
{
    return m_slices[slot(state)];
}

void VRIThreeSliceButton::clearSlices()
{
    m_slices = {};
}

void VRIThreeSliceButton::setSizesForButtonLeftW(double leftW, double centerW, double rightW, double height)
{
    m_leftW = int(leftW);
    m_centerW = int(centerW);
    m_rightW = int(rightW);
    m_height = int(height);
}

int VRIThreeSliceButton::cachedState() const
{
    return showsPressedLook() ? int(Down) : state();
}

void VRIThreeSliceButton::drawCache(QPainter& painter, const QRectF& rect)
{
    drawSlices(painter, rect);
}

void VRIThreeSliceButton::drawSlices(QPainter& painter, const QRectF& rect)
{
    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(rect, Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    const Slices& look = m_slices[slot(state() == Pressed ? int(Down) : state())];
    // Laid out from the bottom-left corner, as the pictures were measured; a missing one is skipped.
    const auto place = [&](qreal x, qreal width) {
        return TRGeometry::flipped(QRectF(x, 0, width, m_height), rect.height()).translated(rect.topLeft());
    };
    TRControlArt::draw(painter, look.left, place(0, m_leftW));
    TRControlArt::draw(painter, look.center, place(m_leftW, m_centerW));
    TRControlArt::draw(painter, look.right, place(m_leftW + m_centerW, m_rightW));
    painter.restore();
}

void VRIThreeSliceButton::entered()
{
    setState(m_isMousePressed ? downState() : hoverState());
    m_mouseIsInside = true;
}

void VRIThreeSliceButton::exited()
{
    setState(Normal);
    m_mouseIsInside = false;
}

void VRIThreeSliceButton::enterEvent(QEnterEvent* event)
{
    entered();
    QAbstractButton::enterEvent(event);
}

void VRIThreeSliceButton::leaveEvent(QEvent* event)
{
    // While the mouse button is held the pointer's moves decide (the button holds the mouse).
    if (!m_isMousePressed)
        exited();
    QAbstractButton::leaveEvent(event);
}

void VRIThreeSliceButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    if (m_delegate)
        m_delegate->lockMouseActions();
    m_mouseIsInside = true;
    setState(downState());
    m_isMousePressed = true;
    event->accept();
}

void VRIThreeSliceButton::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_isMousePressed)
        return;
    const bool inside = rect().contains(event->position().toPoint());
    if (inside && !m_mouseIsInside)
        entered();
    else if (!inside && m_mouseIsInside)
        exited();
}

void VRIThreeSliceButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_isMousePressed) {
        event->ignore();
        return;
    }
    if (m_delegate)
        m_delegate->unlockMouseActions();
    m_isMousePressed = false;
    const bool inside = rect().contains(event->position().toPoint());
    if (!inside) {
        m_mouseIsInside = false;
        setState(Normal);
        return;
    }
    m_mouseIsInside = true;
    setState(hoverState());
    // The action may delete the button (a window closing with it).
    QPointer<VRIThreeSliceButton> alive(this);
    emit clicked(isChecked());
    if (alive)
        setChecked(!isChecked());
}
