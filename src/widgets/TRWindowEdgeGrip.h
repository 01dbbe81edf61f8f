#pragma once

#include <QWidget>

#include <optional>
#include <utility>

// An invisible strip along an edge or corner of a frameless window: shows the resize pointer
// there and hands a press to the window manager, which resizes the window as it does framed
// ones. Where the window manager offers no interactive resize, the grip resizes the window as
// the pointer moves.
class TRWindowEdgeGrip : public QWidget {
    Q_OBJECT
public:
    static constexpr int thickness = 4;

    TRWindowEdgeGrip(Qt::Edges edges, QWidget* window);

    Qt::Edges edges() const { return m_edges; }
    // Places the grip along its edges of the window.
    void follow();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Qt::Edges m_edges;
    // The pointer and the window's frame when a resize by hand began.
    std::optional<std::pair<QPoint, QRect>> m_start;
};
