#pragma once

#include "upload/services/TRCloudUploadHandler.h"

#include <QJsonObject>
#include <QUrl>

#include <functional>

class TRGoogleDriveSignIn;

// A resumable media upload to a Google API (Drive, YouTube): a session is opened with the
// item's metadata, type and length, then the bytes go in pieces with Content-Range; a piece
// lost to a dropped connection or a server error is asked about ("bytes */N") and sent again
// from the range Google reports, up to a few times without progress. The request layer never
// sends a piece again by itself (it would guess where Google stands). A token Google refuses
// at the session's start is refreshed once. The service says where the session opens and what
// the finished item's answer means.
class TRGoogleResumableUpload : public TRCloudUploadHandler {
    Q_OBJECT
public:
    static constexpr qint64 defaultChunkSize = 8 * 1024 * 1024;
    static constexpr int maximumRetries = 3;

    TRGoogleResumableUpload(std::shared_ptr<TRUploadObject> object, const TRUploadEnvironment& environment,
                            TRURLHandler* links, TRGoogleDriveSignIn& signIn);
    ~TRGoogleResumableUpload() override;

    void start() override;
    // Pieces are multiples of 256 KiB (Google's rule).
    void setChunkSize(qint64 size) { m_chunkSize = size; }

protected:
    // Opens the session (openSessionAt) once a token is there.
    virtual void openSession() = 0;
    // The finished item as Google answered it.
    virtual void uploaded(const QJsonObject& item) = 0;
    // The error log's name of this service's uploads.
    virtual QString logName() const = 0;

    void withToken(std::function<void()> next);
    void openSessionAt(const QUrl& url, const QJsonObject& metadata);
    void failUpload(const QString& reason);

    TRGoogleDriveSignIn& m_signIn;
    QString m_token;
    qint64 m_total = 0;

private:
    void sendChunk();
    void askStatus();
    void chunkAnswered(QNetworkReply* reply);
    void retryLater(const QString& reason);

    bool m_refreshedToken = false;
    QUrl m_session;
    qint64 m_offset = 0;
    qint64 m_chunkSize = defaultChunkSize;
    int m_retries = 0;
};
