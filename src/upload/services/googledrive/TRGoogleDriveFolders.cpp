#include "upload/services/googledrive/TRGoogleDriveFolders.h"

#include "foundation/TREndpoints.h"
#include "foundation/TRLogManager.h"
#include "upload/TRUploadEnvironment.h"
#include "upload/services/TRCloudHTTP.h"
#include "upload/services/googledrive/TRGoogleDriveSignIn.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace {
// A literal of Drive's query language: backslash and quote escaped.
QString trDriveQuoted(QString text)
{
    text.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    text.replace(QLatin1Char('\''), QStringLiteral("\\'"));
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}
} // namespace

TRGoogleDriveFolders::TRGoogleDriveFolders(const TRUploadEnvironment& environment, TRGoogleDriveSignIn& signIn,
                                           QObject* parent)
    : QObject(parent)
    , m_environment(environment)
    , m_signIn(signIn)
{
}

TRGoogleDriveFolders::~TRGoogleDriveFolders()
{
    for (const QPointer<QNetworkReply>& reply : m_replies)
        if (reply) {
            reply->disconnect(this);
            reply->abort();
            reply->deleteLater();
        }
}

QString TRGoogleDriveFolders::topQuery(const QString& email)
{
    return QStringLiteral("mimeType = '%1' and (sharedWithMe or 'root' in parents) and not trashed and (%2 in writers)")
        .arg(folderType, trDriveQuoted(email));
}

QString TRGoogleDriveFolders::childrenQuery(const QString& folderId)
{
    return QStringLiteral("%1 in parents and not trashed and mimeType = '%2'").arg(trDriveQuoted(folderId), folderType);
}

void TRGoogleDriveFolders::listTop(ListReply reply)
{
    list(topQuery(m_signIn.userEmail().value_or(QString())), std::move(reply));
}

void TRGoogleDriveFolders::listChildren(const QString& folderId, ListReply reply)
{
    list(childrenQuery(folderId), std::move(reply));
}

void TRGoogleDriveFolders::list(const QString& query, ListReply reply)
{
    const QUrl url = TRCloudHTTP::withQuery(m_environment.endpoints->url(TREndpoints::googleDrive, QStringLiteral("/files")),
                                            {{QStringLiteral("q"), query},
                                             {QStringLiteral("fields"), listFields},
                                             {QStringLiteral("pageSize"), QStringLiteral("1000")},
                                             {QStringLiteral("orderBy"), QStringLiteral("name")}});
    send(url, [reply](QNetworkReply* networkReply, const QByteArray& body) {
        const auto json = TRCloudHTTP::object(body);
        if (TRCloudHTTP::status(networkReply) == 200 && json)
            reply(Outcome::Found, json->value(QStringLiteral("files")).toArray(), QString());
        else
            reply(Outcome::Failed, {}, TRCloudHTTP::failureText(networkReply, body));
    }, false);
}

void TRGoogleDriveFolders::getFolder(const QString& folderId, FolderReply reply)
{
    const QUrl url = TRCloudHTTP::withQuery(
        m_environment.endpoints->url(TREndpoints::googleDrive,
                                     QStringLiteral("/files/") + QString::fromUtf8(QUrl::toPercentEncoding(folderId))),
        {{QStringLiteral("fields"), folderFields}});
    send(url, [reply](QNetworkReply* networkReply, const QByteArray& body) {
        const int status = TRCloudHTTP::status(networkReply);
        const auto json = TRCloudHTTP::object(body);
        if (status == 200 && json) {
            const bool folder = json->value(QStringLiteral("mimeType")).toString() == folderType;
            if (!folder || json->value(QStringLiteral("trashed")).toBool())
                reply(Outcome::NotFound, *json, QStringLiteral("trashed or not a folder"));
            else
                reply(Outcome::Found, *json, QString());
        } else if (status == 404) {
            reply(Outcome::NotFound, {}, TRCloudHTTP::failureText(networkReply, body));
        } else {
            reply(Outcome::Failed, {}, TRCloudHTTP::failureText(networkReply, body));
        }
    }, false);
}

void TRGoogleDriveFolders::send(const QUrl& url, std::function<void(QNetworkReply*, const QByteArray&)> done,
                                bool retried)
{
    QPointer<TRGoogleDriveFolders> self(this);
    m_signIn.accessToken([self, url, done, retried](const std::optional<QString>& token, const QString& error) {
        if (!self)
            return;
        if (!token) {
            done(nullptr, error.toUtf8());
            return;
        }
        QNetworkReply* reply = self->m_environment.network->get(
            TRCloudHTTP::request(self->m_environment, url, "Bearer " + token->toUtf8()));
        self->m_replies.removeAll(nullptr);
        self->m_replies.append(reply);
        connect(reply, &QNetworkReply::finished, self, [self, reply, url, done, retried, token] {
            reply->deleteLater();
            const QByteArray body = reply->readAll();
            if (TRCloudHTTP::status(reply) == 401 && !retried) {
                // Refused: refreshed once, then asked again.
                self->m_signIn.tokenRefused(*token);
                self->send(url, done, true);
                return;
            }
            if (TRCloudHTTP::status(reply) != 200)
                self->m_environment.log->addError(QStringLiteral("Google Drive folders"),
                                                  TRCloudHTTP::failureText(reply, body), std::nullopt, TR_LOG_ORIGIN);
            done(reply, body);
        });
    });
}
