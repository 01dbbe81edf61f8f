#pragma once

#include "upload/TRProgressItem.h"
#include "upload/TRQueueDelegate.h"
#include "upload/TRShortenerHandler.h"

#include <QJsonArray>
#include <QString>

#include <memory>
#include <mutex>
#include <vector>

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
// menu's progress line, summing its handlers, and its cancel stops them all. It also asks the
// user to sign in when the maker's service refuses or misses the access token. Main thread.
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
    // to that service exists in this version: the user is told).
    bool uploadObject(const std::shared_ptr<TRUploadObject>& object, int toService);
    // To the default upload service.
    bool uploadObject(const std::shared_ptr<TRUploadObject>& object);
    // Into a folder of the maker's cloud.
    bool uploadObjectToTavrilenFolder(const std::shared_ptr<TRUploadObject>& object, const QString& folder);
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
    void queueTokenCorrupted(TRServerHandler* handler) override;
    void queueTokenNotSet(TRServerHandler* handler) override;
    bool isStopped() const override;

    // TRProgressItem
    TRProgress currentProgress() const override;
    bool cancelProgress() override;

private:
    void progressChanged();
    bool russian() const;

    const TRUploadEnvironment& m_environment;
    TRProgressTracker* m_tracker;
    TRUploadHandlerFactory* m_factory = nullptr;
    mutable std::recursive_mutex m_mutex;
    std::vector<std::shared_ptr<TRServerHandler>> m_queue;
    std::unique_ptr<TRFolderListHandler> m_foldersHandler;
};
