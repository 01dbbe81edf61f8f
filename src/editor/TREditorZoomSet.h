#pragma once

#include <QWidget>

class TRImageEditorToolbarDelegate;

// The three-zone zoom control: its left third zooms out, its right third zooms in, and a click
// anywhere else fits the image to the window. The zone under the pointer is drawn lit.
class TREditorZoomSet : public QWidget {
    Q_OBJECT
public:
    enum State { Outside = 0, Left = 1, Right = 2 };

    explicit TREditorZoomSet(TRImageEditorToolbarDelegate& delegate, QWidget* parent = nullptr);

    State state() const { return m_state; }
    // The zone of a point of the widget.
    State zoneAt(const QPoint& point) const;

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void setState(State state);

    TRImageEditorToolbarDelegate& m_delegate;
    State m_state = Outside;
};
