#pragma once

#include "foundation/TRScheduler.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <cstdint>

class TRNotificationCenter;

// The countdown of a delayed capture: a grey disc with a shrinking pie and the seconds left, 9
// down to 1; the window hides after 9 seconds. Hovering shows a close icon instead of the
// number; clicking it cancels the capture.
class TRScreenTimerView : public QWidget {
public:
    TRScreenTimerView(TRScheduler& scheduler, TRNotificationCenter& notifications, QWidget* parent = nullptr);
    ~TRScreenTimerView() override;

    // The countdown view of the capture service; every view's tick drives it.
    static TRScreenTimerView* shared();
    static void setShared(TRScreenTimerView* view);

    void startCounting();
    // One tick (a tenth of a second).
    void renewArcTimer();
    void hideme();

    std::int32_t counter() const { return m_counter; }
    std::int32_t arcCounter() const { return m_arcCounter; }
    std::uint64_t timingFull() const { return m_timingFull; }
    std::uint64_t timingDegrees() const { return m_timingDegrees; }
    bool isCounting() const { return m_isCounting; }
    bool isMouseInside() const { return m_isMouseInside; }
    bool isTicking() const;

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void stopTicking();

    TRScheduler& m_scheduler;
    TRNotificationCenter& m_notifications;
    std::int32_t m_counter = 10;
    std::int32_t m_arcCounter = 100;
    TRScheduler::TimerId m_arcTimer = 0;
    std::uint64_t m_timingFull = 9;
    std::uint64_t m_timingDegrees = 360;
    bool m_isCounting = false;
    bool m_isMouseInside = false;
    QImage m_closeIcon;
};
