#pragma once

#include "upload/services/TRCloudUploadHandler.h"

#include <QJsonObject>
#include <QUrl>

class TRGoogleDriveSignIn;

// Uploads one item to the signed-in user's Google Drive (service 10), into the chosen folder or
// the Drive's root, as a resumable upload: a session is opened with the file's name, folder,
// type and length, then the bytes go in pieces; a piece lost to a dropped connection or a
// server error is asked about and sent again from where the Drive stopped, up to a few times
// without progress. A token Drive refuses is refreshed once. When the settings ask for public
// or direct links, the file is made readable by anyone with the link. Every failure, of the
// upload or of making it public, is logged and shown.
class TRUploadGoogleDrive : public TRCloudUploadHandler {
    Q_OBJECT
public:
    static constexpr qint64 defaultChunkSize = 8 * 1024 * 1024;
    static constexpr int maximumRetries = 3;

    TRUploadGoogleDrive(std::shared_ptr<TRUploadObject> object, const TRUploadEnvironment& environment,
                        TRURLHandler* links, TRGoogleDriveSignIn& signIn);
    ~TRUploadGoogleDrive() override;

    void start() override;
    std::optional<int> serviceNumber() const override { return 10; }
    // Pieces are multiples of 256 KiB (Drive's rule).
    void setChunkSize(qint64 size) { m_chunkSize = size; }

    // The direct-download link of a file.
    static QUrl directLink(const QUrl& documentsSite, const QString& fileId);

private:
    void withToken(std::function<void()> next);
    void openSession();
    void sendChunk();
    void askStatus();
    void chunkAnswered(QNetworkReply* reply);
    void retryLater(const QString& reason);
    void uploaded(const QJsonObject& file);
    void makePublic(const QString& fileId);
    void failUpload(const QString& reason);

    TRGoogleDriveSignIn& m_signIn;
    QString m_token;
    bool m_refreshedToken = false;
    QUrl m_session;
    qint64 m_total = 0;
    qint64 m_offset = 0;
    qint64 m_chunkSize = defaultChunkSize;
    int m_retries = 0;
};
