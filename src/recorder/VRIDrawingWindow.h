#pragma once

#include "recorder/VRIDrawPrim.h"

#include <QWidget>

// One shape drawn on the screen while recording: a borderless window shaped to the shape, above
// the recorded area, so the recording sees it. It takes the pointer for exactly one drag; a
// press released without a drag draws nothing.
class VRIDrawingWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int margin = 6;

    // area: where the shape may be drawn (screen coordinates), the recorded area.
    VRIDrawingWindow(int kind, const QRect& area);

    // Shown (still shapeless) and holding the pointer until the release.
    void begin();
    // The pointer goes back without a shape.
    void cancel();
    const VRIDrawPrim& prim() const { return m_prim; }
    bool hasShape() const { return m_dragged; }

signals:
    // The release: drawn tells whether a shape stays on screen.
    void finished(bool drawn);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void reshape();

    VRIDrawPrim m_prim;
    bool m_pressed = false;
    bool m_dragged = false;
};
