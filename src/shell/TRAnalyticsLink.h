#pragma once

#include <QString>

// The usage analytics reporter. Until one is built, no event is recorded.
class TRAnalyticsLink {
public:
    virtual ~TRAnalyticsLink() = default;

    // Start-up: the reporter starts.
    virtual void initTracker() = 0;
    virtual void trackEvent(const QString& category, const QString& action, const QString& label) = 0;
    // A status-menu command was used: "capture_screenshot", "status_menu", "screencast", …
    virtual void statusMenuAction(const QString& source) = 0;
    // After wake: sending resumes.
    virtual void awakeFromSleep() = 0;
    // At quit: the events not sent yet are kept for the next run.
    virtual void saveEventsLocaly() = 0;
};
