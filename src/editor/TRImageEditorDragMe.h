#pragma once

#include <QPoint>
#include <QWidget>

class TRImageEditorDragMeDelegate;

// The drag handle: a narrow tab beside the editor window's right edge. Pulling it more than
// five points (across plus down) starts a drag of the edited image into other programs; a
// drag that ends without a drop is not started again by the same press. While the drag runs,
// no window of this program takes the drop: the image only leaves the program.
class TRImageEditorDragMe : public QWidget {
    Q_OBJECT
public:
    static constexpr int handleWidth = 24;
    static constexpr int handleHeight = 140;
    // How far the pointer moves, across plus down, before a press becomes a drag.
    static constexpr int dragDistance = 5;

    explicit TRImageEditorDragMe(TRImageEditorDragMeDelegate& delegate);

    // Whether a pointer moved from the press to here starts a drag.
    static bool startsDrag(const QPoint& pressedAt, const QPoint& now);
    // 1 normal, 2 the pointer over the handle.
    int state() const { return m_state; }
    // Whether a drag of the handle is under way.
    bool isDragging() const { return m_dragging; }

    bool eventFilter(QObject* watched, QEvent* event) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void dragOnEvent();

    TRImageEditorDragMeDelegate& m_delegate;
    QPoint m_pressedAt;
    bool m_pressed = false;
    // Set when a drag of this press ended without a drop.
    bool m_cancelled = false;
    bool m_dragging = false;
    int m_state = 1;
    QString m_title;
};
