#pragma once

#include <QObject>
#include <QPoint>

class QVariantAnimation;
class QWidget;

// Moves the size read-out, animated, to a place on the screen while the frame that holds it
// grows or shrinks: every step is taken in screen coordinates, so the read-out glides
// independently of the frame's own animation.
class VRISizeReadoutSlide : public QObject {
    Q_OBJECT
public:
    VRISizeReadoutSlide(QWidget& readout, QWidget& frame, QObject* parent = nullptr);

    void slideTo(const QPoint& screenTarget, int durationMs);
    bool isSliding() const;

private:
    QWidget& m_readout;
    QWidget& m_frame;
    QVariantAnimation* m_animation;
};
