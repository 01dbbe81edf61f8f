#pragma once

#include "support/HttpsFake.h"

#include <QJsonObject>
#include <QMap>
#include <QStringList>
#include <QUrl>

#include <mutex>

namespace tavrilen::test {

class FakeObjectStore;

// The maker's web API and its short-link service as an HTTPS fake: file uploads
// ("rpc/file/create", and in parts through "rpc/file/multipart_upload/…" with the part
// addresses signed on a FakeObjectStore), previews, feedback, the folder list, and both kinds of
// short links. Every request is checked
// the way the real service reads it (User-Agent form, method, content type, form encoding,
// multipart layout, the JSON "query" and its access token); what does not fit is recorded in
// problems(), which tests expect to be empty. Replies can be replaced per endpoint.
class FakeMakerApi {
public:
    using Handler = HttpsFake::Handler;

    struct StoredFile {
        QJsonObject query;
        QString filename;
        QString contentType;
        QByteArray content;
        std::optional<HttpsFakeRequest::Part> preview;
        QString fileId;
    };

    // An upload in parts as the API sees it.
    struct MultipartUpload {
        QString id;
        // The key the API expects next; every successful step hands out a new one.
        QString key;
        QJsonObject query; // of the create step
        int confirmedParts = 0;
        QStringList etags;
        bool cancelled = false;
        QString fileId;
        QByteArray content; // the assembled object, once confirmed
        std::optional<HttpsFakeRequest::Part> preview;
    };

    // The API lives under "/v1" of the server, the short-link service under "/s".
    FakeMakerApi(HttpsFake& server, const QString& token);
    // Part addresses are signed on the store (needed for uploads in parts).
    void setObjectStore(FakeObjectStore* store);

    // The endpoint entries that point the program at this fake.
    QMap<QString, QUrl> endpoints() const;
    static QUrl siteUrl() { return QUrl(QStringLiteral("https://tavrilen.test")); }

    void setToken(const QString& token);
    // Replaces the answer of an endpoint ("rpc/file/create", "folder/list", "short_link/create",
    // and "create" of the short-link service); an empty handler restores the checked default.
    void setFileReply(Handler handler);
    void setFolderReply(Handler handler);
    void setShortLinkReply(Handler handler);
    void setShortServiceReply(Handler handler);
    // Replaces the answer of a step of the upload in parts ("create", "confirm_part",
    // "resign_part", "confirm", "cancel"), of "rpc/file/preview/add" ("preview") or of
    // "feedback".
    void setMultipartReply(const QString& step, Handler handler);
    // The step's answers (of the steps above) wait this long, its effect already done.
    void setStepDelay(const QString& step, int ms);

    QList<StoredFile> files() const;
    QList<MultipartUpload> multipartUploads() const;
    // The "query" objects of the feedback requests, and their raw bodies.
    QList<QJsonObject> feedback() const;
    QList<QByteArray> feedbackBodies() const;
    QStringList problems() const;
    // The short links handed out, by long link.
    QMap<QString, QString> shortLinks() const;
    void reset();

    // The checks every request gets; answers the problems found.
    static QStringList checkUserAgent(const HttpsFakeRequest& request);
    // The JSON of a form request's "query" field, checked; none (and problems) when it is missing.
    static std::optional<QJsonObject> formQuery(const HttpsFakeRequest& request, QStringList& problems);

private:
    HttpsFakeReply file(const HttpsFakeRequest& request);
    HttpsFakeReply folders(const HttpsFakeRequest& request);
    HttpsFakeReply shortLink(const HttpsFakeRequest& request, bool signedIn);
    HttpsFakeReply multipart(const QString& step, const HttpsFakeRequest& request);
    HttpsFakeReply preview(const HttpsFakeRequest& request);
    HttpsFakeReply feedbackReply(const HttpsFakeRequest& request);
    void note(const QStringList& found);

    HttpsFake& m_server;
    mutable std::mutex m_mutex;
    QString m_token;
    Handler m_fileReply;
    Handler m_folderReply;
    Handler m_shortLinkReply;
    Handler m_shortServiceReply;
    QList<StoredFile> m_files;
    FakeObjectStore* m_store = nullptr;
    QMap<QString, Handler> m_multipartReplies;
    QMap<QString, int> m_stepDelays;
    QList<MultipartUpload> m_multipart;
    QList<QJsonObject> m_feedback;
    QList<QByteArray> m_feedbackBodies;
    QStringList m_problems;
    QMap<QString, QString> m_shortLinks;
};

} // namespace tavrilen::test
