#include "recorder/VRIFrameSlide.h"

#include <QPropertyAnimation>
#include <QWidget>

VRIFrameSlide::VRIFrameSlide(QWidget& window)
    : QObject(&window)
    , m_window(window)
    , m_animation(new QPropertyAnimation(&window, "geometry", this))
{
    m_animation->setDuration(durationMs);
    m_animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_animation, &QPropertyAnimation::finished, this, &VRIFrameSlide::finished);
}

void VRIFrameSlide::slideTo(const QRect& target)
{
    m_animation->stop();
    if (m_window.geometry() == target) {
        emit finished();
        return;
    }
    m_animation->setStartValue(m_window.geometry());
    m_animation->setEndValue(target);
    m_animation->start();
}

bool VRIFrameSlide::isSliding() const
{
    return m_animation->state() == QAbstractAnimation::Running;
}
