#pragma once

#include "support/HttpsFake.h"

#include <QJsonObject>
#include <QMap>
#include <QStringList>
#include <QUrl>

#include <mutex>

namespace tavrilen::test {

// The maker's web API and its short-link service as an HTTPS fake: file uploads
// ("rpc/file/create"), the folder list, and both kinds of short links. Every request is checked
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

    // The API lives under "/v1" of the server, the short-link service under "/s".
    FakeMakerApi(HttpsFake& server, const QString& token);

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

    QList<StoredFile> files() const;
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
    void note(const QStringList& found);

    HttpsFake& m_server;
    mutable std::mutex m_mutex;
    QString m_token;
    Handler m_fileReply;
    Handler m_folderReply;
    Handler m_shortLinkReply;
    Handler m_shortServiceReply;
    QList<StoredFile> m_files;
    QStringList m_problems;
    QMap<QString, QString> m_shortLinks;
};

} // namespace tavrilen::test
