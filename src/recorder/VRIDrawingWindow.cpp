#include "recorder/VRIDrawingWindow.h"

#include "platform/TRX11PointerCatcher.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPathStroker>
#include <QScreen>

VRIDrawingWindow::VRIDrawingWindow(int kind, const QRect& area, const QList<QRect>& holes)
    : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool | Qt::WindowDoesNotAcceptFocus)
    , m_area(area)
    , m_holes(holes)
{
    setObjectName(QStringLiteral("VRIDrawingWindow"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    m_prim.drawPrim = kind;
    // Grown by a margin so that the window's one pixel before the drag lies outside the picture.
    setGeometry(area.adjusted(-margin, -margin, margin, margin));
}

VRIDrawingWindow::~VRIDrawingWindow()
{
    if (m_grabbing)
        releaseMouse();
}

QPointF VRIDrawingWindow::points(const QPoint& devicePixels) const
{
    const qreal ratio = screen() ? screen()->devicePixelRatio() : 1.0;
    return QPointF(devicePixels) / ratio;
}

void VRIDrawingWindow::begin()
{
    // A window without a compositor hides what lies below it: until the drag it is one pixel.
    // The pointer never goes to it: the area's presses are caught beside it.
    setMask(QRegion(0, 0, 1, 1));
    setWindowFlag(Qt::WindowTransparentForInput, true);
    show();
    raise();
    const qreal ratio = screen() ? screen()->devicePixelRatio() : 1.0;
    const auto pixels = [ratio](const QRect& rect) {
        return QRect(QPoint(qRound(rect.x() * ratio), qRound(rect.y() * ratio)),
                     QSize(qRound(rect.width() * ratio), qRound(rect.height() * ratio)));
    };
    QList<QRect> holes;
    for (const QRect& hole : m_holes)
        holes << pixels(hole);
    m_catcher = new TRX11PointerCatcher(pixels(m_area), holes, this);
    if (m_catcher->isOpen()) {
        connect(m_catcher, &TRX11PointerCatcher::pressed, this, [this](const QPoint& at) { pressAt(points(at)); });
        connect(m_catcher, &TRX11PointerCatcher::moved, this, [this](const QPoint& at) { dragTo(points(at)); });
        connect(m_catcher, &TRX11PointerCatcher::released, this, [this](const QPoint& at) { releaseAt(points(at)); });
        return;
    }
    delete m_catcher;
    m_catcher = nullptr;
    setWindowFlag(Qt::WindowTransparentForInput, false);
    show();
    grabMouse(Qt::CrossCursor);
    m_grabbing = true;
}

void VRIDrawingWindow::cancel()
{
    if (m_catcher)
        m_catcher->deleteLater();
    m_catcher = nullptr;
    if (m_grabbing)
        releaseMouse();
    m_grabbing = false;
    hide();
}

void VRIDrawingWindow::pressAt(const QPointF& at)
{
    if (m_pressed)
        return;
    m_pressed = true;
    m_prim.p0 = m_prim.p1 = at;
}

void VRIDrawingWindow::dragTo(const QPointF& at)
{
    if (!m_pressed)
        return;
    m_dragged = true;
    m_prim.p1 = at;
    reshape();
}

void VRIDrawingWindow::releaseAt(const QPointF& at)
{
    if (!m_pressed)
        return;
    m_pressed = false;
    // The shape is made: the pointer is everybody's again.
    if (m_catcher)
        m_catcher->deleteLater();
    m_catcher = nullptr;
    if (m_grabbing)
        releaseMouse();
    m_grabbing = false;
    if (m_dragged) {
        m_prim.p1 = at;
        reshape();
    }
    // Without a drag there is no shape, not even one of zero length.
    const bool drawn = m_dragged && !m_prim.area().isEmpty();
    if (!drawn)
        hide();
    emit finished(drawn);
}

void VRIDrawingWindow::mousePressEvent(QMouseEvent* event)
{
    if (!m_grabbing)
        return;
    const QPoint at = event->globalPosition().toPoint();
    bool inside = m_area.contains(at);
    for (const QRect& hole : m_holes)
        inside = inside && !hole.contains(at);
    if (inside) {
        pressAt(event->globalPosition());
        return;
    }
    // Held, the pointer cannot pass the press on: the tool is let go instead of drawing there.
    releaseMouse();
    m_grabbing = false;
    hide();
    emit finished(false);
}

void VRIDrawingWindow::mouseMoveEvent(QMouseEvent* event)
{
    if (m_grabbing)
        dragTo(event->globalPosition());
}

void VRIDrawingWindow::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_grabbing)
        releaseAt(event->globalPosition());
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
