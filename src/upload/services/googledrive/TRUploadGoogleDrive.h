#pragma once

#include "upload/services/googledrive/TRGoogleResumableUpload.h"

#include <QJsonObject>
#include <QUrl>

class TRUploadPipeline;

// Uploads one item to the signed-in user's Google Drive (service 10), into the chosen folder or
// the Drive's root, as a resumable upload: a session is opened with the file's name, folder,
// type and length, then the bytes go in pieces; a piece lost to a dropped connection or a
// server error is asked about and sent again from where the Drive stopped, up to a few times
// without progress. A token Drive refuses is refreshed once. When the settings ask for public
// or direct links, the file is made readable by anyone with the link. Every failure, of the
// upload or of making it public, is logged and shown.
class TRUploadGoogleDrive : public TRGoogleResumableUpload {
    Q_OBJECT
public:
    TRUploadGoogleDrive(std::shared_ptr<TRUploadObject> object, const TRUploadEnvironment& environment,
                        TRURLHandler* links, TRGoogleDriveSignIn& signIn);
    ~TRUploadGoogleDrive() override;

    std::optional<int> serviceNumber() const override { return 10; }

    // The direct-download link of a file.
    static QUrl directLink(const QUrl& documentsSite, const QString& fileId);

    // Makes Google Drive one of the pipeline's upload services, through the sign-in; the pipeline
    // and the sign-in outlive the factory's maker.
    static void registerIn(TRUploadPipeline& pipeline, TRGoogleDriveSignIn& signIn);

private:
    void openSession() override;
    void uploaded(const QJsonObject& file) override;
    QString logName() const override;
    void makePublic(const QString& fileId);
};
