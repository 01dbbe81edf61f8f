#pragma once

#include "upload/services/TRSessionUploadHandler.h"
#include "upload/services/ftp/TRFTPTransfer.h"

#include <memory>

class TRUploadPipeline;

// Uploads one item to the user's FTP server (service 2) through libcurl on a serial worker of
// its own, passive or active as the account says. Made without an item it is the settings
// page's connection test: it logs in and lists the login folder, tells its listener and shows
// nothing. A refused user name or password says so; a cancel stops the transfer.
class TRUploadFTPHandler : public TRSessionUploadHandler {
    Q_OBJECT
public:
    // The password anonymous accounts give.
    static inline const QString anonymousPassword = QStringLiteral("guest@example.com");

    // `links` may be null in test mode.
    TRUploadFTPHandler(std::shared_ptr<TRUploadObject> object, const TRUploadEnvironment& environment,
                       TRURLHandler* links);
    ~TRUploadFTPHandler() override;

    void start() override;
    std::optional<int> serviceNumber() const override { return 2; }

    // Makes FTP one of the pipeline's upload services; the pipeline outlives the factory's maker.
    static void registerIn(TRUploadPipeline& pipeline);

protected:
    QString baseURL() const override;
    QString historyServiceName() const override { return QStringLiteral("FTP"); }
    QString failureTitle() const override;
};
