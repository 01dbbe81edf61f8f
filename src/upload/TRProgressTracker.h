#pragma once

#include "upload/TRProgressItem.h"

#include <QString>

#include <mutex>
#include <vector>

class TRNotificationCenter;
class TRProgressDisplay;
class TRScheduler;

// The one place that knows whether the program is busy: sums up the registered sources and
// shows the result in the status menu's progress line and the status item's animation.
// Sources report from any thread; the refresh always runs on the main thread.
class TRProgressTracker {
public:
    TRProgressTracker(TRScheduler& scheduler, TRNotificationCenter& notifications);

    // The display is set at start-up, once the status menu and item exist.
    void setDisplay(TRProgressDisplay* display);

    void addItem(TRProgressItem* item);
    // Removes every occurrence of the source.
    void removeItem(TRProgressItem* item);
    // Asks for a refresh on the main thread; never blocks.
    void progressChanged();
    // Shows "Processing : N%" (the value cut, not rounded), until the next refresh.
    void setProgress(double value);
    // Cancels every source that can be cancelled and stops the loading animation, at once and
    // again half a second later.
    void cancelProgress();
    // Paused when a source holds paused work, else Running when one runs work that can be
    // paused, else None.
    TRProgressItem::PauseState pauseState() const;
    // Holds every source's work that can wait, or lets it go on.
    void pauseProgress();
    void resumeProgress();

    void startLoadingAnimation();
    void stopLoadingAnimation();

    // The text of one job or of several ("Uploading image: 43%", "Processing 3 requests").
    static QString textForSingleJob(const TRProgress& progress);
    static QString textForJobs(std::int64_t total);

private:
    void progressChangedOnMainThread();
    std::vector<TRProgressItem*> snapshot() const;

    TRScheduler& m_scheduler;
    TRNotificationCenter& m_notifications;
    TRProgressDisplay* m_display = nullptr;
    mutable std::mutex m_mutex;
    std::vector<TRProgressItem*> m_items;
    bool m_refreshPending = false;
};
