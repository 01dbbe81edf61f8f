#pragma once

#include "upload/TRProgressItem.h"
#include "upload/TRUploadConnectionHandler.h"
#include "upload/services/ftp/TRFTPTransfer.h"

#include <memory>

class TRSessionWorker;
class TRURLHandler;
struct TRUploadEnvironment;

// Uploads one item to the user's FTP server (service 2) through libcurl on a serial worker of
// its own, passive or active as the account says. Made without an item it is the settings
// page's connection test: it logs in and lists the login folder, tells its listener and shows
// nothing. A refused user name or password says so; a cancel stops the transfer.
class TRUploadFTPHandler : public TRUploadConnectionHandler, public TRProgressItem {
    Q_OBJECT
public:
    // The password anonymous accounts give.
    static inline const QString anonymousPassword = QStringLiteral("guest@example.com");

    // `links` may be null in test mode.
    TRUploadFTPHandler(std::shared_ptr<TRUploadObject> object, const TRUploadEnvironment& environment,
                       TRURLHandler* links);
    ~TRUploadFTPHandler() override;

    void start() override;
    void stop() override;
    TRProgress currentProgress() const override;
    bool cancelProgress() override;
    std::optional<int> serviceNumber() const override { return 2; }

private:
    void finished(const TRFTPTransfer::Result& result);
    bool isTest() const { return !uploadObj(); }

    const TRUploadEnvironment& m_environment;
    TRURLHandler* m_links;
    std::unique_ptr<TRSessionWorker> m_worker;
    QString m_name;
    std::uint64_t m_length = 0;
    std::uint64_t m_written = 0;
};
