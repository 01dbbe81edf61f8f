#include "upload/TRProgressTracker.h"

#include "foundation/TRNotificationCenter.h"
#include "foundation/TRScheduler.h"
#include "foundation/TRStrings.h"
#include "upload/TRProgressDisplay.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {
const QString progressTable = QStringLiteral("ProgressActionsObjects");
const QString processingWord = QStringLiteral("Processing");
const QString requestWord = QStringLiteral("request");
} // namespace

TRProgressTracker::TRProgressTracker(TRScheduler& scheduler, TRNotificationCenter& notifications)
    : m_scheduler(scheduler)
    , m_notifications(notifications)
{
}

void TRProgressTracker::setDisplay(TRProgressDisplay* display)
{
    m_display = display;
}

void TRProgressTracker::addItem(TRProgressItem* item)
{
    {
        std::lock_guard lock(m_mutex);
        m_items.push_back(item);
    }
    progressChanged();
}

void TRProgressTracker::removeItem(TRProgressItem* item)
{
    {
        std::lock_guard lock(m_mutex);
        std::erase(m_items, item);
    }
    progressChanged();
}

std::vector<TRProgressItem*> TRProgressTracker::snapshot() const
{
    std::lock_guard lock(m_mutex);
    return m_items;
}

void TRProgressTracker::progressChanged()
{
    {
        // Many reports in a row need one refresh.
        std::lock_guard lock(m_mutex);
        if (m_refreshPending)
            return;
        m_refreshPending = true;
    }
    m_scheduler.singleShot(std::chrono::milliseconds(0), [this] { progressChangedOnMainThread(); });
}

void TRProgressTracker::progressChangedOnMainThread()
{
    {
        std::lock_guard lock(m_mutex);
        m_refreshPending = false;
    }
    const auto items = snapshot();
    std::int64_t total = 0;
    std::optional<TRProgress> single;
    bool uncancellable = false;
    for (TRProgressItem* item : items) {
        const TRProgress progress = item->currentProgress();
        total += progress.activeRequestsNumber;
        if (!single && progress.activeRequestsNumber == 1)
            single = progress;
        uncancellable = uncancellable || item->holdsUncancellableWork();
    }

    // Paused work stays listed by its source: the line stays up to resume it.
    if (total <= 0) {
        stopLoadingAnimation();
        if (m_display) {
            m_display->hideProgressLine();
            m_display->setCancelVisible(false);
            m_display->setPauseState(TRProgressItem::PauseState::None);
        }
        return;
    }
    startLoadingAnimation();
    QString text;
    bool cancelVisible = true;
    if (total == 1 && single) {
        text = textForSingleJob(*single);
        cancelVisible = !uncancellable;
    } else {
        text = textForJobs(total);
    }
    // The line is shown as a label: it never takes a click.
    if (m_display) {
        m_display->showProgressLine(text, false);
        m_display->setCancelVisible(cancelVisible);
        m_display->setPauseState(pauseState());
    }
    m_notifications.post(TRNotificationName::updateStatusBarMenuWithProgress, nullptr,
                         {{QStringLiteral("text"), text}});
}

QString TRProgressTracker::textForSingleJob(const TRProgress& progress)
{
    QString text = TRStrings::text(progressTable, progress.action);
    if (!progress.object.isEmpty())
        text = QStringLiteral("%1 %2").arg(text, TRStrings::plural(progressTable, progress.object, 1));
    if (progress.progressType == TRProgress::Determinate)
        text += QStringLiteral(": %1%").arg(static_cast<long long>(std::lround(progress.progress * 100.0)));
    return text;
}

QString TRProgressTracker::textForJobs(std::int64_t total)
{
    return QStringLiteral("%1 %2 %3")
        .arg(TRStrings::text(progressTable, processingWord))
        .arg(total)
        .arg(TRStrings::plural(progressTable, requestWord, total));
}

void TRProgressTracker::setProgress(double value)
{
    const int percent = static_cast<int>(value * 100.0); // cut, not rounded
    const QString format = TRStrings::systemLanguage() == TRStrings::Language::Russian
                               ? QStringLiteral("Обработка : %1%")
                               : QStringLiteral("Processing : %1%");
    const QString text = format.arg(percent);
    m_scheduler.singleShot(std::chrono::milliseconds(0), [this, text] {
        m_notifications.post(TRNotificationName::updateStatusBarMenuWithProgress, nullptr,
                             {{QStringLiteral("text"), text}});
    });
}

void TRProgressTracker::cancelProgress()
{
    for (TRProgressItem* item : snapshot())
        item->cancelProgress();
    stopLoadingAnimation();
    m_scheduler.singleShot(std::chrono::milliseconds(500), [this] { stopLoadingAnimation(); });
}

TRProgressItem::PauseState TRProgressTracker::pauseState() const
{
    auto state = TRProgressItem::PauseState::None;
    for (TRProgressItem* item : snapshot()) {
        const auto itemState = item->pauseState();
        if (itemState == TRProgressItem::PauseState::Paused)
            return itemState;
        if (itemState == TRProgressItem::PauseState::Running)
            state = itemState;
    }
    return state;
}

void TRProgressTracker::pauseProgress()
{
    for (TRProgressItem* item : snapshot())
        item->pauseProgress();
    progressChanged();
}

void TRProgressTracker::resumeProgress()
{
    for (TRProgressItem* item : snapshot())
        item->resumeProgress();
    progressChanged();
}

void TRProgressTracker::startLoadingAnimation()
{
    if (m_display)
        m_display->startLoadingAnimation();
}

void TRProgressTracker::stopLoadingAnimation()
{
    if (m_display)
        m_display->stopLoadingAnimation();
}
