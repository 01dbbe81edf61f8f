#pragma once

#include "foundation/TRScheduler.h"
#include "shell/TRServerNoticesLink.h"

#include <QObject>

#include <functional>
#include <vector>

class TRNotificationCenter;

// When the maker's server notices are looked for: at start-up at once and 5 seconds later, then
// 5 seconds after each tick of a 3-hour timer that every wake starts anew, and 5 seconds after any
// part of the program posts "check for OTN globally". Main thread.
class TRServerNoticeChecks : public QObject, public TRServerNoticesLink {
    Q_OBJECT
public:
    // `check` asks the service (the notices' controller).
    TRServerNoticeChecks(TRScheduler& scheduler, TRNotificationCenter& notifications, std::function<void()> check,
                         QObject* parent = nullptr);
    ~TRServerNoticeChecks() override;

    static constexpr double repeatSeconds = 10800.0;
    static constexpr double checkDelaySeconds = 5.0;

    // TRServerNoticesLink: at start-up and after each wake.
    void checkForOTN() override;
    void timerMethodForOTN();

private:
    TRScheduler& m_scheduler;
    TRNotificationCenter& m_notifications;
    std::function<void()> m_check;
    bool m_started = false;
    TRScheduler::TimerId m_timer = 0;
    std::vector<TRScheduler::TimerId> m_pending;
};
