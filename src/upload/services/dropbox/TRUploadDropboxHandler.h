#pragma once

#include "upload/services/TRCloudUploadHandler.h"

#include <QJsonObject>
#include <QString>
#include <QUrl>

#include <functional>

class TRDropboxClient;

// Uploads one item to the signed-in user's Dropbox (service 5), into the account's directory
// ("/Tavrilen" when it has none) under the cleaned title, adding a number when the name is
// taken. Small items go in one request; larger ones through an upload session in parts, where
// a dropped connection or a server error sends the part again and Dropbox's "incorrect offset"
// answer moves on from what it holds. When "Dropbox links" is on or the after-upload action is
// the direct link, a public shared link is made (an existing one is fetched, never a second
// upload); the link handed on is the shared link, its direct-download form, or the file's
// preview page. Every failure is logged and shown; stop() ends this handler's own request only.
class TRUploadDropboxHandler : public TRCloudUploadHandler {
    Q_OBJECT
public:
    // Items this large are refused (an upload session takes no more).
    static constexpr qint64 sizeBound = 350LL * 1000 * 1000 * 1000;
    // Items larger than one part go through an upload session.
    static constexpr qint64 partSize = 8 * 1024 * 1024;
    static constexpr int maximumRetries = 3;

    TRUploadDropboxHandler(std::shared_ptr<TRUploadObject> object, const TRUploadEnvironment& environment,
                           TRURLHandler* links, TRDropboxClient& client);
    ~TRUploadDropboxHandler() override;

    void start() override;
    std::optional<int> serviceNumber() const override { return 5; }

private:
    using Answered = std::function<void(QNetworkReply* reply, const QByteArray& body)>;
    // Sends the request made by `make` with the current token; a turned-down token is renewed
    // once and the request made again.
    void call(std::function<QNetworkReply*()> make, Answered answered);
    void withToken(std::function<void()> next, const QString& refused = QString());

    void uploadWhole();
    void startSession();
    void sendPart();
    void finishSession();
    void partAnswered(QNetworkReply* reply, const QByteArray& body, qint64 length);
    // A part that did not arrive: sent again later, until the tries without progress run out.
    void retryLater(const QString& reason, std::function<void()> again);
    void trackPartProgress(QNetworkReply* reply, qint64 base);
    QJsonObject commitInfo() const;

    void uploaded(const QByteArray& body);
    void share();
    void fetchExistingLink();
    void sharingFailed(const QString& reason);
    void linkStep(const QUrl& link);
    void failUpload(const QString& reason);

    TRDropboxClient& m_client;
    QString m_token;
    QString m_path;
    QString m_pathLower;
    qint64 m_total = 0;
    qint64 m_offset = 0;
    QString m_session;
    int m_retries = 0;
    bool m_renewed = false;
};
