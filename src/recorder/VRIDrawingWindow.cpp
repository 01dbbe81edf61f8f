#include "recorder/VRIDrawingWindow.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPathStroker>

VRIDrawingWindow::VRIDrawingWindow(int kind, const QRect& area)
    : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool | Qt::WindowDoesNotAcceptFocus)
{
    setObjectName(QStringLiteral("VRIDrawingWindow"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    m_prim.drawPrim = kind;
    // Grown by a margin so that the window's one pixel before the drag lies outside the picture.
    setGeometry(area.adjusted(-margin, -margin, margin, margin));
}

void VRIDrawingWindow::begin()
{
    // A window without a compositor hides what lies below it: until the drag it is one pixel.
    setMask(QRegion(0, 0, 1, 1));
    show();
    raise();
    grabMouse(Qt::CrossCursor);
}

void VRIDrawingWindow::cancel()
{
    releaseMouse();
    hide();
}

void VRIDrawingWindow::mousePressEvent(QMouseEvent* event)
{
    m_pressed = true;
    m_prim.p0 = m_prim.p1 = event->globalPosition();
}

void VRIDrawingWindow::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressed)
        return;
    m_dragged = true;
    m_prim.p1 = event->globalPosition();
    reshape();
}

void VRIDrawingWindow::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_pressed)
        return;
    m_pressed = false;
    releaseMouse();
    if (m_dragged) {
        m_prim.p1 = event->globalPosition();
        reshape();
    }
    // Without a drag there is no shape, not even one of zero length.
    const bool drawn = m_dragged && !m_prim.area().isEmpty();
    if (!drawn)
        hide();
    emit finished(drawn);
}

void VRIDrawingWindow::reshape()
{
    const QPainterPath area = m_prim.area().translated(-geometry().topLeft());
    const QRegion shape(area.toFillPolygon().toPolygon());
    setMask(shape.isEmpty() ? QRegion(0, 0, 1, 1) : shape);
    update();
}

void VRIDrawingWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(-geometry().topLeft());
    if (!m_dragged)
        return;
    if (m_prim.drawPrim == VRIDrawPrim::Arrow) {
        const QPainterPath arrow = VRIDrawPrim::arrowPath(m_prim.p0, m_prim.p1, VRIDrawPrim::arrowThickness);
        painter.fillPath(arrow, Qt::red);
        painter.fillPath(arrow, VRIDrawPrim::arrowShading(m_prim.p0, m_prim.p1, arrow.boundingRect()));
        return;
    }
    QPen pen(Qt::red, VRIDrawPrim::rectangleLineWidth);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    painter.drawRect(VRIDrawPrim::rectangleFrom(m_prim.p0, m_prim.p1));
}
