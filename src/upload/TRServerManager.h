#pragma once

#include "upload/TRProgressItem.h"
#include "upload/TRQueueDelegate.h"
#include "upload/TRShortenerHandler.h"

#include <QJsonArray>
#include <QString>

#include <memory>
#include <mutex>
#include <vector>

class TRFeedbackDelegate;
class TRFolderListDelegate;
class TRFolderListHandler;
class TRProgressTracker;
class TRServerHandler;
class TRUploadHandlerFactory;
class TRUploadObject;
struct TRUploadEnvironment;

// The one queue of requests to remote services. Handlers are kept by descending priority, a
// newcomer before the handlers of its own priority, and each starts the moment it is queued:
// they all run at once and the order only says which one is the head. A handler stays queued
// until it reports that it finished. The queue answers as one progress item for the status
// menu's progress line, summing its handlers; its cancel stops them all, and its pause holds
// the uploads that can resume (until the user resumes them: neither a finished neighbour nor a
// wake starts them again). A finished handler that still winds down (the link step of an upload,
// the cancel of an upload opened on the server) is kept out of the queue until it has, and only
// then releases its item. The queue also asks the user to sign in when the maker's service
// refuses or misses the access token. Main thread.
class TRServerManager : public TRQueueDelegate, public TRProgressItem {
public:
    // The tracker may be null (no progress line).
    TRServerManager(const TRUploadEnvironment& environment, TRProgressTracker* tracker);
    ~TRServerManager() override;

    // Where upload handlers come from; set once, before the first upload.
    void setHandlerFactory(TRUploadHandlerFactory* factory) { m_factory = factory; }

    // Inserts the handler by its priority and starts it.
    void addHandlerToQueue(const std::shared_ptr<TRServerHandler>& handler);
    // Starts (or resumes) the head when it is not running.
    void reprofileQueue();
    std::vector<std::shared_ptr<TRServerHandler>> getQueue() const;

    // Whether the service is set up; when not, the preferences open on its page.
    bool isServiceAvailable(int service);
    // Queues the item for the service; false when it was not taken (not set up, or no upload
    // to that service exists in this version: the user is told). An item for the maker's cloud
    // while nobody is signed in waits for the sign-in the login window asks for, and goes up
    // once the user has signed in.
    bool uploadObject(const std::shared_ptr<TRUploadObject>& object, int toService);
    // The items waiting for a sign-in, handed out once (the user gave up signing in).
    std::vector<std::shared_ptr<TRUploadObject>> takeObjectsAwaitingSignIn();
    std::size_t awaitingSignInCount() const { return m_awaitingSignIn.size(); }
    // To the default upload service.
    bool uploadObject(const std::shared_ptr<TRUploadObject>& object);
    // Into a folder of the maker's cloud.
    bool uploadObjectToTavrilenFolder(const std::shared_ptr<TRUploadObject>& object, const QString& folder);
    // Queues the feedback request; the delegate (which must outlive it) hears the outcome.
    void sendFeedback(const QString& message, const QString& withEmail, TRFeedbackDelegate* delegate, bool withLogs);
    // Queues a shortener for the link.
    void shortenURL(const QString& link, TRShortenerHandler::Success success, TRShortenerHandler::Failure error);
    // The folders of the maker's cloud, fetched anew, handed to the delegate.
    void loadFolderList(TRFolderListDelegate* delegate);
    TRFolderListHandler& foldersHandler() { return *m_foldersHandler; }
    // Signs in to the maker's service with e-mail and password; the delegate (a
    // TRServerRequestAuthDelegate) hears the outcome. An e-mail sign-in still running is
    // stopped first: only the newest one counts.
    void loginWithMail(const QString& mail, const QString& pass, QObject* delegate);
    // Asks the maker's service for a new account; the outcome goes to the login form.
    void createNewAccountWithUserName(const QString& userName, const QString& withEmail, const QString& withPassword);

    // TRQueueDelegate
    void queueHandlerFinished(TRServerHandler* handler) override;
    void queueChangedProgress(TRServerHandler* handler) override;
    void queueHandlerWoundDown(TRServerHandler* handler) override;
    void queueTokenCorrupted(TRServerHandler* handler) override;
    void queueTokenNotSet(TRServerHandler* handler) override;

    // TRProgressItem
    TRProgress currentProgress() const override;
    bool cancelProgress() override;
    PauseState pauseState() const override;
    void pauseProgress() override;
    void resumeProgress() override;

    // Finished handlers that still wind down.
    std::size_t windingDownCount() const { return m_windingDown.size(); }

private:
    void progressChanged();
    bool russian() const;
    void release(const std::shared_ptr<TRServerHandler>& handler);
    void tellUser(const QString& text);
    // Signed in to the maker's cloud: the waiting items go up.
    void uploadObjectsAwaitingSignIn();

    const TRUploadEnvironment& m_environment;
    TRProgressTracker* m_tracker;
    TRUploadHandlerFactory* m_factory = nullptr;
    mutable std::recursive_mutex m_mutex;
    std::vector<std::shared_ptr<TRServerHandler>> m_queue;
    std::vector<std::shared_ptr<TRServerHandler>> m_windingDown;
    std::vector<std::shared_ptr<TRUploadObject>> m_awaitingSignIn;
    std::uint64_t m_servicesObserver = 0;
    // Handlers the user paused; the queue does not resume them by itself.
    std::vector<TRServerHandler*> m_paused;
    std::unique_ptr<TRFolderListHandler> m_foldersHandler;
};
