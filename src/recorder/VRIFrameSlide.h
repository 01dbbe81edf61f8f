#pragma once

#include <QObject>
#include <QRect>

class QPropertyAnimation;
class QWidget;

// The recording frame sliding back onto its display after a move left part of it off: an
// animated change of the window's geometry. While it slides the frame ignores presses.
class VRIFrameSlide : public QObject {
    Q_OBJECT
public:
    static constexpr int durationMs = 200;

    explicit VRIFrameSlide(QWidget& window);

    // Slides to the rectangle; at once when the window is there already.
    void slideTo(const QRect& target);
    bool isSliding() const;

signals:
    void finished();

private:
    QWidget& m_window;
    QPropertyAnimation* m_animation = nullptr;
};
