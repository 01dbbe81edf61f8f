#include "widgets/TRWindowEdgeGrip.h"

#include <QMouseEvent>
#include <QWindow>

#include <algorithm>

namespace {

Qt::CursorShape cursorFor(Qt::Edges edges)
{
    const bool horizontal = edges & (Qt::LeftEdge | Qt::RightEdge);
    const bool vertical = edges & (Qt::TopEdge | Qt::BottomEdge);
    if (horizontal && vertical) {
        const bool falling = edges == (Qt::TopEdge | Qt::LeftEdge) || edges == (Qt::BottomEdge | Qt::RightEdge);
        return falling ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor;
    }
    return horizontal ? Qt::SizeHorCursor : Qt::SizeVerCursor;
}

} // namespace

TRWindowEdgeGrip::TRWindowEdgeGrip(Qt::Edges edges, QWidget* window)
    : QWidget(window)
    , m_edges(edges)
{
    setCursor(cursorFor(edges));
    follow();
}

void TRWindowEdgeGrip::follow()
{
    const QWidget* holder = parentWidget();
    const int w = holder->width(), h = holder->height(), t = thickness;
    const bool left = m_edges & Qt::LeftEdge, right = m_edges & Qt::RightEdge;
    const bool top = m_edges & Qt::TopEdge, bottom = m_edges & Qt::BottomEdge;
    const int x = right ? w - t : 0;
    const int y = bottom ? h - t : 0;
    const int width = left || right ? t : w;
    const int height = top || bottom ? t : h;
    setGeometry(x, y, width, height);
    raise();
}

void TRWindowEdgeGrip::mousePressEvent(QMouseEvent* event)
{
    QWidget* holder = window();
    if (event->button() != Qt::LeftButton || !holder->windowHandle())
        return;
    if (!holder->windowHandle()->startSystemResize(m_edges))
        m_start = std::make_pair(event->globalPosition().toPoint(), holder->geometry());
}

void TRWindowEdgeGrip::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_start)
        return;
    QWidget* holder = window();
    const QPoint moved = event->globalPosition().toPoint() - m_start->first;
    QRect frame = m_start->second;
    const QSize least = holder->minimumSize().expandedTo(QSize(2 * thickness + 1, 2 * thickness + 1));
    if (m_edges & Qt::LeftEdge)
        frame.setLeft(std::min(frame.left() + moved.x(), frame.right() + 1 - least.width()));
    if (m_edges & Qt::RightEdge)
        frame.setRight(std::max(frame.right() + moved.x(), frame.left() - 1 + least.width()));
    if (m_edges & Qt::TopEdge)
        frame.setTop(std::min(frame.top() + moved.y(), frame.bottom() + 1 - least.height()));
    if (m_edges & Qt::BottomEdge)
        frame.setBottom(std::max(frame.bottom() + moved.y(), frame.top() - 1 + least.height()));
    holder->setGeometry(frame);
}

void TRWindowEdgeGrip::mouseReleaseEvent(QMouseEvent*)
{
    m_start.reset();
}
