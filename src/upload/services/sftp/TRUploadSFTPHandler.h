#pragma once

#include "upload/services/TRSessionUploadHandler.h"
#include "upload/services/sftp/TRSFTPSession.h"

#include <memory>

class TRUploadPipeline;

// Uploads one item to the user's SFTP server (service 1) through libssh2 on a serial worker of
// its own, signing in with the password or the key file "user/sftp.pem" of the settings folder.
// The first connection to a server records its key; a changed key is refused, naming both
// fingerprints. Made without an item it is the settings page's connection test: it signs in,
// tells its listener and shows nothing. Cancel works between chunks and within any wait.
class TRUploadSFTPHandler : public TRSessionUploadHandler {
    Q_OBJECT
public:
    // `links` may be null in test mode.
    TRUploadSFTPHandler(std::shared_ptr<TRUploadObject> object, const TRUploadEnvironment& environment,
                        TRURLHandler* links);
    ~TRUploadSFTPHandler() override;

    void start() override;
    std::optional<int> serviceNumber() const override { return 1; }

    // The remote path: the folder and the name with one "/" between them; the name alone
    // without a folder.
    static QString remotePath(const std::optional<QString>& dir, const QString& name);
    // The key file of the settings folder.
    static QString keyFile(const QString& settingsDir);

    // Makes SFTP one of the pipeline's upload services; the pipeline outlives the factory's maker.
    static void registerIn(TRUploadPipeline& pipeline);

protected:
    QString baseURL() const override;
    QString historyServiceName() const override { return QStringLiteral("sFTP"); }
    QString failureTitle() const override;
};
