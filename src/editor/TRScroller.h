#pragma once

#include <QWidget>

#include <functional>

// An overlay scroll bar over the canvas: only its knob is drawn, never the track. Its value runs
// from 0 (left or top) to 1; the knob's share of the track is the visible part of the image.
class TRScroller : public QWidget {
public:
    TRScroller(Qt::Orientation orientation, QWidget* parent);

    // The thickness of the desktop's scroll bars.
    static int thickness();

    double value() const { return m_value; }
    double knobProportion() const { return m_proportion; }
    void setValue(double value);
    void setKnobProportion(double proportion);
    // Called with the new value when the user moves the knob.
    void setAction(std::function<void(double)> action) { m_action = std::move(action); }

    // Where the knob lies, in the scroller's own coordinates.
    QRect knobRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int trackLength() const;
    int along(const QPointF& point) const;
    // Moves the knob so that its start lies at `knobStart` pixels along the track.
    void moveKnobTo(double knobStart);

    Qt::Orientation m_orientation;
    double m_value = 0.5;
    double m_proportion = 1.0;
    // Where the pointer took the knob, counted from the knob's start; negative when not dragging.
    double m_grab = -1;
    std::function<void(double)> m_action;
};
