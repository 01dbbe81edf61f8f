#pragma once

#include "foundation/TRScheduler.h"

#include <QObject>

#include <cstdint>
#include <memory>
#include <mutex>

class TRCaptureFeedback;
class TRDesktopGeometry;
class TRImage;
class TRLogManager;
class TRNotificationCenter;
class TRScreenMaker;
class TRScreenTimerViewWindow;
class TRSettingsManager;

// A capture of the main screen or of all screens some seconds from now, with the countdown
// window on the main screen. The picture goes to the delegate when it implements
// TRDelayedScreenDelegate; a failed capture has been shown and gives it nothing. A new delayed
// capture replaces the pending one; the countdown's "remove" notification stops it.
class TRDelayedCapture {
public:
    struct Environment {
        TRScreenMaker& screenMaker;
        const TRDesktopGeometry& geometry;
        TRScheduler& scheduler;
        TRSettingsManager& settings;
        TRNotificationCenter& notifications;
        TRLogManager& log;
        TRCaptureFeedback& feedback;
    };

    explicit TRDelayedCapture(Environment environment);
    ~TRDelayedCapture();
    TRDelayedCapture(const TRDelayedCapture&) = delete;
    TRDelayedCapture& operator=(const TRDelayedCapture&) = delete;

    void after(int seconds, QObject* delegate, bool allScreens);
    void multipleScreenWithDelegate(QObject* delegate);
    void fullScreenWithDelegate(QObject* delegate);
    void createCounterWindow();
    void stopCounter();
    TRScreenTimerViewWindow* counterWindow() const { return m_counterWindow.get(); }
    bool isPending() const;

private:
    void deliver(const std::shared_ptr<TRImage>& image, QObject* delegate);

    Environment m_env;
    mutable std::recursive_mutex m_lock;
    std::unique_ptr<TRScreenTimerViewWindow> m_counterWindow;
    bool m_observesCounter = false;
    std::uint64_t m_counterObservation = 0;
    TRScheduler::TimerId m_screenTimer = 0;
};
