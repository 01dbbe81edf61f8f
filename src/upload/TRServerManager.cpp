/*
 * Turns requests for uploads, logins, registrations, feedback and short links into handlers, keeps
 * them ordered by priority and sums up their progress. Each handler gets this object as its queue
 * delegate before addHandlerToQueue() inserts and starts it, since it may finish during its own
 * start. Finishing takes it out of m_queue, either to be released or to wait in m_windingDown, and
 * reprofileQueue() then wakes an idle head. m_paused holds plain pointers to queued handlers and
 * is kept in step with the queue. Items for service 0 that lack an account wait in
 * m_awaitingSignIn until the services change.
 */
#include "upload/TRServerManager.h"

#include "foundation/TRAnalytics.h"
#include "foundation/TRLogManager.h"
#include "foundation/TRNotificationCenter.h"
#include "foundation/TRScheduler.h"
#include "foundation/TRStrings.h"
#include "settings/TRSettingsManager.h"
#include "settings/TRSettingsWindowLink.h"
#include "upload/TRAuthentificationHandler.h"
#include "upload/TRFeedbackHandler.h"
#include "upload/TRFolderListDelegate.h"
#include "upload/TRFolderListHandler.h"
#include "upload/TRProgressTracker.h"
#include "upload/TRRegisterAccount.h"
#include "upload/TRResumableProtocol.h"
#include "upload/TRServerHandler.h"
#include "upload/TRUploadConnectionHandler.h"
#include "upload/TRUploadEnvironment.h"
#include "upload/TRUploadHandlerFactory.h"
#include "upload/TRUploadNotices.h"
#include "upload/TRUploadObject.h"

#include <algorithm>

namespace {
const QString trQueueNotificationTable = QStringLiteral("TRNotification");
const QString trQueueProcessing = QStringLiteral("Processing");
const QString trQueueRequest = QStringLiteral("request");
// Posted as a notification name, so observers have to register with exactly this text.
const QString trRefreshTavrilenLogoutView = QStringLiteral("refresh tavrilen logout view");
constexpr int trTavrilenService = 0;
} // namespace

TRServerManager::TRServerManager(const TRUploadEnvironment& environment, TRProgressTracker* tracker)
    : m_environment(environment)
    , m_tracker(tracker)
    , m_foldersHandler(std::make_unique<TRFolderListHandler>(environment))
{
    // The callback captures this object, which is why the destructor removes the observer before
    // anything else.
    if (m_environment.notifications)
        m_servicesObserver = m_environment.notifications->addObserver(
            TRNotificationName::updateUploadServices, nullptr,
            [this](const QString&, const QObject*, const QVariantMap&) { uploadObjectsAwaitingSignIn(); });
}

TRServerManager::~TRServerManager()
{
    if (m_environment.notifications)
        m_environment.notifications->removeObserver(m_servicesObserver);
    // What still runs is stopped, and reports to nobody. The handlers only the queue held go with
    // it: left to the event loop they never went when the program quit (none runs after its
    // queue), and an SFTP or FTP session's thread, which its handler joins only when it goes, ran
    // on into the program's teardown, where it could still write into the freed log. A cancelled
    // session ends at its next check, and its handler waits for it here.
    for (auto& handler : std::exchange(m_queue, {})) {
        // Detached before stop(), because the stop reports the handler finished and would
        // otherwise call back into this half-destroyed object and start the next handler.
        handler->setQueueDeleg(nullptr);
        handler->stop();
        TRServerHandler::release(std::move(handler));
    }
    // These have finished already, so they are not stopped again, just detached and let go.
    for (auto& handler : std::exchange(m_windingDown, {})) {
        handler->setQueueDeleg(nullptr);
        TRServerHandler::release(std::move(handler));
    }
}

void TRServerManager::tellUser(const QString& text)
{
    if (TRUploadNotices* notices = m_environment.notices ? m_environment.notices() : nullptr)
        notices->showTextMessage(text);
}

bool TRServerManager::russian() const
{
    return TRStrings::getSystemLanguage() == 1;
}

void TRServerManager::progressChanged()
{
    if (m_tracker && !m_environment.settings->appearanceShowAnimationProgress())
        m_tracker->progressChanged();
}

void TRServerManager::addHandlerToQueue(const std::shared_ptr<TRServerHandler>& handler)
{
    if (!handler)
        return;
    {
        std::lock_guard lock(m_mutex);
        const int priority = handler->priority();
        // The place is before the first handler of equal or lower priority, so a newcomer goes
        // ahead of its equals. With 100, 0, -1 queued, a new 0 lands right after the 100 and the
        // older 0 moves back one place.
        const auto place = std::find_if(m_queue.begin(), m_queue.end(),
                                        [priority](const auto& queued) { return queued->priority() <= priority; });
        m_queue.insert(place, handler);
    }
    // Started after the lock is released: a handler that fails at once, such as a registration
    // with an empty field, calls queueHandlerFinished() from inside start(), and that takes
    // m_mutex too.
    handler->start();
    progressChanged();
}

// Returns a copy that shares ownership, so a caller can walk it and stop handlers while the real
// queue shrinks, with each handler staying alive until the walk ends.
std::vector<std::shared_ptr<TRServerHandler>> TRServerManager::getQueue() const
{
    std::lock_guard lock(m_mutex);
    return m_queue;
}

// Wakes the head of the queue if it is idle and leaves an active head alone. The shared pointer
// keeps the head alive after the lock is gone, as starting or resuming it may finish it and remove
// it from the queue.
void TRServerManager::reprofileQueue()
{
    std::shared_ptr<TRServerHandler> head;
    {
        std::lock_guard lock(m_mutex);
        if (!m_queue.empty() && !m_queue.front()->isActive())
            head = m_queue.front();
    }
    if (head) {
        if (auto* resumable = dynamic_cast<TRResumableProtocol*>(head.get())) {
            // A head the user has paused stays paused; otherwise the end of another handler would
            // set it going again.
            if (std::find(m_paused.begin(), m_paused.end(), head.get()) == m_paused.end())
                resumable->resume();
        } else {
            head->start();
        }
    }
    progressChanged();
}

// Takes the handler out of the queue and then gives the next head its turn. If that head finishes
// during its own start, this method runs again from inside reprofileQueue(), so several failing
// heads are cleared one after another.
void TRServerManager::queueHandlerFinished(TRServerHandler* handler)
{
    std::shared_ptr<TRServerHandler> finished;
    {
        std::lock_guard lock(m_mutex);
        const auto it = std::find_if(m_queue.begin(), m_queue.end(),
                                     [handler](const auto& queued) { return queued.get() == handler; });
        // A handler that is not (or no longer) queued has nothing to release twice.
        if (it == m_queue.end())
            return;
        // Holds the handler while it is erased; the queue's entry may have been its last owner,
        // and the code below still uses it.
        finished = *it;
        m_queue.erase(it);
        // The paused list must not outlive the queue entry: a leftover pointer would keep
        // pauseState() at Paused and could match a later handler at the same address.
        m_paused.erase(std::remove(m_paused.begin(), m_paused.end(), handler), m_paused.end());
    }
    // Its item stays whole until the handler has wound down (its link step has run).
    if (finished->isWindingDown())
        m_windingDown.push_back(finished);
    else
        release(finished);
    reprofileQueue();
}

// Has an upload handler give up its upload object. Other handlers need nothing here, and the
// handler itself goes when its last shared pointer does.
void TRServerManager::release(const std::shared_ptr<TRServerHandler>& handler)
{
    if (auto* upload = dynamic_cast<TRUploadConnectionHandler*>(handler.get()))
        upload->dealocObject();
}

void TRServerManager::queueHandlerWoundDown(TRServerHandler* handler)
{
    const auto it = std::find_if(m_windingDown.begin(), m_windingDown.end(),
                                 [handler](const auto& kept) { return kept.get() == handler; });
    // Still queued, or wound down before it finished: it is released when it finishes.
    if (it == m_windingDown.end())
        return;
    // Keeps the handler alive past the erase, since it is still in the middle of its own report.
    const std::shared_ptr<TRServerHandler> done = *it;
    m_windingDown.erase(it);
    release(done);
}

void TRServerManager::queueChangedProgress(TRServerHandler*)
{
    progressChanged();
}

// One paused handler is enough for Paused, even while others run. Running needs an active handler
// that can be resumed, so a queue holding just logins or registrations gives None.
TRProgressItem::PauseState TRServerManager::pauseState() const
{
    std::lock_guard lock(m_mutex);
    if (!m_paused.empty())
        return PauseState::Paused;
    const bool resumable = std::any_of(m_queue.begin(), m_queue.end(), [](const auto& handler) {
        return handler->isActive() && dynamic_cast<TRResumableProtocol*>(handler.get());
    });
    return resumable ? PauseState::Running : PauseState::None;
}

void TRServerManager::pauseProgress()
{
    for (const auto& handler : getQueue()) {
        auto* resumable = dynamic_cast<TRResumableProtocol*>(handler.get());
        // Handlers that can't be resumed go on running, and one already paused is not paused a
        // second time.
        if (!resumable || std::find(m_paused.begin(), m_paused.end(), handler.get()) != m_paused.end())
            continue;
        // Recorded before pause() is called: if the pause ends the handler, queueHandlerFinished()
        // can still remove the entry, whereas adding it afterwards would leave a stale pointer.
        m_paused.push_back(handler.get());
        resumable->pause();
    }
    progressChanged();
}

void TRServerManager::resumeProgress()
{
    // The list is emptied before anything resumes, so a report sent during a resume no longer
    // finds the queue paused. The old pointers are compared with queued handlers and not followed,
    // so one that has left the queue is skipped.
    const std::vector<TRServerHandler*> paused = std::exchange(m_paused, {});
    for (const auto& handler : getQueue()) {
        if (std::find(paused.begin(), paused.end(), handler.get()) == paused.end())
            continue;
        if (auto* resumable = dynamic_cast<TRResumableProtocol*>(handler.get()))
            resumable->resume();
    }
    progressChanged();
}

// Stopping one handler can make reprofileQueue() start or resume the next idle head. That head is
// in the copy as well, so its own stop follows. The result is true even for an empty queue.
bool TRServerManager::cancelProgress()
{
    // A stopped handler leaves the queue during its stop: walk a copy.
    for (const auto& handler : getQueue())
        handler->stop();
    progressChanged();
    return true;
}

// Adds up the active items of the queue into one progress. Two uploads at 0.4 and 0.5 with one
// request each give 2 requests and a value of 0.9, a sum rather than an average. Handlers that are
// winding down have left m_queue and don't count.
TRProgress TRServerManager::currentProgress() const
{
    std::lock_guard lock(m_mutex);
    std::int64_t requests = 0;
    bool considered = false;
    bool determinate = true;
    double value = 0.0;
    std::optional<QString> action;
    QString object;
    for (const auto& handler : m_queue) {
        const auto* item = dynamic_cast<const TRProgressItem*>(handler.get());
        if (!item)
            continue;
        // Called with m_mutex held, so an item has to answer from its own state and not by asking
        // the queue.
        const TRProgress progress = item->currentProgress();
        if (!progress.isActive())
            continue;
        requests += progress.activeRequestsNumber;
        if (!considered) {
            // The first active item sets the kind. A single indeterminate item then makes the
            // whole result indeterminate for good, and the value summed so far is not used.
            determinate = progress.progressType == TRProgress::Determinate;
            value = determinate ? progress.progress : 0.0;
        } else if (determinate) {
            if (progress.progressType == TRProgress::Determinate)
                value += progress.progress;
            else
                determinate = false;
        }
        considered = true;
        // A shared action and object are kept, so two image uploads still read as image uploads.
        // As soon as one differs the text falls back to "Processing" and "request", and an empty
        // action gives way to the next item's.
        if (!action || action->isEmpty()) {
            action = progress.action;
            object = progress.object;
        } else if (progress.action != *action || progress.object != object) {
            action = trQueueProcessing;
            object = trQueueRequest;
        }
    }
    if (requests == 0)
        return TRProgress::instanceWithNoProgress();
    if (determinate)
        return TRProgress::instanceWithRequestsNumber(requests, value, action.value_or(QString()), object);
    return TRProgress::instanceWithRequestsNumberIndeterminate(requests, action.value_or(QString()), object);
}

// Answers whether the service is set up and, when it isn't, also acts on it: the preferences
// window opens at that service or, without such a window, the user gets a message and the log an
// entry. Call it just when an upload is really wanted.
bool TRServerManager::isServiceAvailable(int service)
{
    // The sign is tested first because a negative number would become a huge one in the cast to
    // unsigned.
    if (service >= 0 && m_environment.settings->isServiceConfigured(unsigned(service)))
        return true;
    if (m_environment.analytics)
        m_environment.analytics->shareViewOpenPrefsForSetup(m_environment.settings->accounts()->serviceName(service));
    if (TRSettingsWindowLink* preferences = m_environment.preferences ? m_environment.preferences() : nullptr) {
        preferences->showAtAccountWithSelectedService(service);
        return false;
    }
    // Without a preferences window to open, the user at least learns why nothing happens.
    const QString name = m_environment.settings->accounts()->serviceName(service);
    m_environment.log->addError(QStringLiteral("Upload not started"),
                                QStringLiteral("Service %1 is not set up").arg(service), std::nullopt, TR_LOG_ORIGIN);
    tellUser(russian() ? QStringLiteral("%1: учётная запись не настроена, загрузка не начата").arg(name)
                       : QStringLiteral("%1 is not set up: nothing was uploaded").arg(name));
    return false;
}

// True means a handler was queued and started, not that the upload succeeded. False covers a
// missing item, a service without a handler and one not set up, including the case where the item
// is kept for after sign-in.
bool TRServerManager::uploadObject(const std::shared_ptr<TRUploadObject>& object, int toService)
{
    if (!object)
        return false;
    // Holds just for service 0 when a preferences window can be opened. Without a window the user
    // has no prompt to sign in, so the item is not kept.
    const bool asksSignIn = toService == trTavrilenService && !m_environment.settings->isServiceConfigured(0)
                            && m_environment.preferences && m_environment.preferences();
    if (!isServiceAvailable(toService)) {
        // The login window is open: the item is not lost, it waits for the account.
        if (asksSignIn && std::find(m_awaitingSignIn.begin(), m_awaitingSignIn.end(), object) == m_awaitingSignIn.end())
            m_awaitingSignIn.push_back(object);
        return false;
    }
    // Every service, the synced folder (13) included, goes through the queue: a service without a
    // handler is told to the user rather than the item dropped.
    std::shared_ptr<TRUploadConnectionHandler> handler
        = m_factory ? m_factory->handlerForService(toService, object) : nullptr;
    if (!handler) {
        const QString name = m_environment.settings->accounts()->serviceName(toService);
        m_environment.log->addError(QStringLiteral("Upload not started"),
                                    QStringLiteral("No upload to service %1 in this version").arg(toService),
                                    std::nullopt, TR_LOG_ORIGIN);
        tellUser(russian()
                     ? QStringLiteral("Загрузка в %1 пока недоступна в этой версии").arg(name)
                     : TRStrings::format(trQueueNotificationTable, QStringLiteral("TRServiceNotAvailable"), {name}));
        return false;
    }
    // Set before the handler is queued: one that ended during its start without a delegate would
    // report to nobody and stay in the queue.
    handler->setQueueDeleg(this);
    addHandlerToQueue(handler);
    return true;
}

// Hands over the waiting items and leaves the list empty, so the caller becomes responsible for
// them.
std::vector<std::shared_ptr<TRUploadObject>> TRServerManager::takeObjectsAwaitingSignIn()
{
    return std::exchange(m_awaitingSignIn, {});
}

// Runs on each change of the upload services, so it first checks that service 0 is now set up; a
// change to another service leaves the items waiting.
void TRServerManager::uploadObjectsAwaitingSignIn()
{
    if (m_awaitingSignIn.empty() || !m_environment.settings->isServiceConfigured(trTavrilenService))
        return;
    // The list is taken before the loop because uploadObject() can add to m_awaitingSignIn, which
    // must not grow while it is being walked.
    for (const auto& object : takeObjectsAwaitingSignIn())
        uploadObject(object, trTavrilenService);
}

bool TRServerManager::uploadObject(const std::shared_ptr<TRUploadObject>& object)
{
    return uploadObject(object, int(m_environment.settings->defaultUploadService()));
}

bool TRServerManager::uploadObjectToTavrilenFolder(const std::shared_ptr<TRUploadObject>& object, const QString& folder)
{
    // The object is tested first, since isServiceAvailable() may open the preferences window. An
    // item refused here is not put on the waiting list, so the caller has to send it again after
    // sign-in.
    if (!object || !isServiceAvailable(trTavrilenService) || !m_factory)
        return false;
    auto handler = m_factory->handlerForTavrilenFolder(folder, object);
    if (!handler)
        return false;
    handler->setQueueDeleg(this);
    addHandlerToQueue(handler);
    return true;
}

void TRServerManager::sendFeedback(const QString& message, const QString& withEmail, TRFeedbackDelegate* delegate,
                                   bool withLogs)
{
    auto handler = TRServerHandler::make<TRFeedbackHandler>(m_environment, message, withEmail, withLogs);
    // Both delegates are set before queueing, as the handler starts inside addHandlerToQueue().
    handler->setFeedbackDelegate(delegate);
    handler->setQueueDeleg(this);
    addHandlerToQueue(handler);
}

void TRServerManager::shortenURL(const QString& link, TRShortenerHandler::Success success,
                                 TRShortenerHandler::Failure error)
{
    auto handler = TRServerHandler::make<TRShortenerHandler>(m_environment, link, std::move(success), std::move(error));
    handler->setQueueDeleg(this);
    addHandlerToQueue(handler);
}

// Works outside the queue with one long-lived handler. An expired list is reloaded for this
// delegate; a list still valid is handed over before this call returns, so the delegate must be
// ready to be called at once.
void TRServerManager::loadFolderList(TRFolderListDelegate* delegate)
{
    if (m_foldersHandler->expired()) {
        m_foldersHandler->setDelegate(delegate);
        m_foldersHandler->reload();
        return;
    }
    if (delegate)
        delegate->foldersLoaded(m_foldersHandler->folderList());
}

// Keeps a single login in the queue: earlier ones are stopped first, which removes them, so an
// older answer doesn't compete with the new mail and password.
void TRServerManager::loginWithMail(const QString& mail, const QString& pass, QObject* delegate)
{
    for (const auto& queued : getQueue())
        if (dynamic_cast<TRAuthentificationHandler*>(queued.get()))
            queued->stop();
    auto handler = TRServerHandler::make<TRAuthentificationHandler>(m_environment, mail, pass);
    handler->setQueueDeleg(this);
    handler->setDeleg(delegate);
    addHandlerToQueue(handler);
}

void TRServerManager::createNewAccountWithUserName(const QString& userName, const QString& withEmail,
                                                   const QString& withPassword)
{
    // The constructor takes e-mail, password and then user name, unlike this method's order. All
    // three are QString, so the compiler would not notice a swap.
    auto handler = TRServerHandler::make<TRRegisterAccount>(m_environment, withEmail, withPassword, userName);
    handler->setQueueDeleg(this);
    addHandlerToQueue(handler);
}

// Signs the user out locally after a refused token. The account is cleared and the settings
// flushed before the notification goes out, so observers that read the account then find the new
// state. A failed clearing is logged and the remaining steps still run.
void TRServerManager::queueTokenCorrupted(TRServerHandler*)
{
    const auto cleared = m_environment.settings->accounts()->tavrilen()->clearAccount();
    if (!cleared.ok())
        m_environment.log->addError(QStringLiteral("Account not cleared"), cleared.message, std::nullopt,
                                    TR_LOG_ORIGIN);
    m_environment.settings->flushSettings();
    if (TRUploadNotices* notices = m_environment.notices ? m_environment.notices() : nullptr)
        notices->showTextMessage(TRStrings::text(trQueueNotificationTable, QStringLiteral("TRQueryCorruptedString")));
    m_environment.notifications->post(trRefreshTavrilenLogoutView);
    const auto preferences = m_environment.preferences;
    // Opening the window is handed to the scheduler because the handler is still in the middle of
    // its report. The lambda copies the preferences function instead of capturing this object, so
    // it doesn't depend on the queue's lifetime, and it looks the window up when it runs.
    m_environment.scheduler->singleShot(std::chrono::milliseconds(0), [preferences] {
        if (TRSettingsWindowLink* window = preferences ? preferences() : nullptr)
            window->showAtAccountWithSelectedService(trTavrilenService);
    });
}

// No token means there is no account to clear, so this just tells the user and opens the accounts
// page directly.
void TRServerManager::queueTokenNotSet(TRServerHandler*)
{
    if (TRUploadNotices* notices = m_environment.notices ? m_environment.notices() : nullptr)
        notices->showTextMessage(russian() ? QStringLiteral("Вы не авторизованы. Пожалуйста, войдите")
                                           : QStringLiteral("You are not authorized. Please enter"));
    if (TRSettingsWindowLink* preferences = m_environment.preferences ? m_environment.preferences() : nullptr)
        preferences->showAtAccounts();
}
