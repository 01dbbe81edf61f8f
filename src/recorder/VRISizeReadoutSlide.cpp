#include "recorder/VRISizeReadoutSlide.h"

#include <QVariantAnimation>
#include <QWidget>

VRISizeReadoutSlide::VRISizeReadoutSlide(QWidget& readout, QWidget& frame, QObject* parent)
    : QObject(parent)
    , m_readout(readout)
    , m_frame(frame)
    , m_animation(new QVariantAnimation(this))
{
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        // The frame's own place changes meanwhile: read it afresh at every step.
        m_readout.move(value.toPoint() - m_frame.geometry().topLeft());
    });
}

void VRISizeReadoutSlide::slideTo(const QPoint& screenTarget, int durationMs)
{
    m_animation->stop();
    m_animation->setDuration(durationMs);
    m_animation->setStartValue(m_frame.geometry().topLeft() + m_readout.pos());
    m_animation->setEndValue(screenTarget);
    m_animation->start();
}

bool VRISizeReadoutSlide::isSliding() const
{
    return m_animation->state() == QAbstractAnimation::Running;
}
