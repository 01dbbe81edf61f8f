#pragma once

#include "upload/TRProgressItem.h"
#include "upload/TRUploadConnectionHandler.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

class TRSessionWorker;
class TRURLHandler;
struct TRUploadEnvironment;

// The common part of the uploads that run a blocking session (SFTP, FTP) on a serial worker of
// their own: the session's progress reaches the main thread at most once per percent, its end is
// told to the listener, a finished upload goes through the link step, and a failure is shown to
// the user unless the handler only tests the connection (made without an item).
class TRSessionUploadHandler : public TRUploadConnectionHandler, public TRProgressItem {
    Q_OBJECT
public:
    // How a session ended, in the terms the listener knows.
    struct Ending {
        enum class Kind { Connected, Uploaded, CredentialsRefused, HostKeyChanged, Failed, Cancelled };
        Kind kind = Kind::Failed;
        // For the log and the user; never holds a secret.
        QString message;
    };
    // Runs on the worker: the session itself, reporting the bytes the server accepted so far.
    using Session = std::function<Ending(const std::atomic<bool>& cancelled,
                                         const std::function<void(std::uint64_t written)>& progress)>;

    ~TRSessionUploadHandler() override;

    void stop() override;
    TRProgress currentProgress() const override;
    bool cancelProgress() override;

protected:
    // `links` may be null in test mode.
    TRSessionUploadHandler(std::shared_ptr<TRUploadObject> object, const TRUploadEnvironment& environment,
                           TRURLHandler* links);

    // Starts the session for `length` bytes under the remote name; progress is reported in steps
    // of at least `minimumStep` bytes.
    void runSession(const QString& name, std::uint64_t length, std::uint64_t minimumStep, Session session);
    bool isTest() const { return !uploadObj(); }
    const TRUploadEnvironment& environment() const { return m_environment; }

    // The account's address that links are made from, and the service's name in the history.
    virtual QString baseURL() const = 0;
    virtual QString historyServiceName() const = 0;
    // The first line of the message shown when an upload fails.
    virtual QString failureTitle() const = 0;

private:
    void finished(const Ending& ending);

    const TRUploadEnvironment& m_environment;
    TRURLHandler* m_links;
    std::unique_ptr<TRSessionWorker> m_worker;
    QString m_name;
    std::uint64_t m_length = 0;
    std::uint64_t m_written = 0;
};
