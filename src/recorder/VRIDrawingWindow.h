#pragma once

#include "recorder/VRIDrawPrim.h"

#include <QList>
#include <QWidget>

class TRX11PointerCatcher;

// One shape drawn on the screen while recording: a borderless window shaped to the shape, above
// the recorded area, so the recording sees it. Only a press inside the recorded area starts the
// shape (a press elsewhere, on the controls bar or another program, goes where it always goes);
// the pointer is then followed for exactly one drag. A press released without a drag draws
// nothing.
class VRIDrawingWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int margin = 6;

    // area: where the shape may be drawn (screen coordinates), the recorded area; holes: parts
    // of it that keep their clicks (the controls bar).
    VRIDrawingWindow(int kind, const QRect& area, const QList<QRect>& holes = {});
    ~VRIDrawingWindow() override;

    // Shown (still shapeless), waiting for a press inside the area.
    void begin();
    // The pointer goes back without a shape.
    void cancel();
    const VRIDrawPrim& prim() const { return m_prim; }
    bool hasShape() const { return m_dragged; }

signals:
    // The release: drawn tells whether a shape stays on screen.
    void finished(bool drawn);

protected:
    // Where the area cannot be watched on its own (no X server of ours), the window holds the
    // pointer instead, and a press outside the area is let go without a shape.
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void pressAt(const QPointF& at);
    void dragTo(const QPointF& at);
    void releaseAt(const QPointF& at);
    void reshape();
    // The screen's device pixels in points.
    QPointF points(const QPoint& devicePixels) const;

    VRIDrawPrim m_prim;
    QRect m_area;
    QList<QRect> m_holes;
    TRX11PointerCatcher* m_catcher = nullptr;
    bool m_grabbing = false;
    bool m_pressed = false;
    bool m_dragged = false;
};
