#include "upload/services/dropbox/TRDropboxFolderLister.h"

#include "foundation/TRLogManager.h"
#include "upload/TRUploadEnvironment.h"
#include "upload/services/TRCloudHTTP.h"
#include "upload/services/dropbox/TRDropboxClient.h"
#include "upload/services/dropbox/TRDropboxPaths.h"

#include <QJsonArray>
#include <QNetworkReply>

TRDropboxFolderLister::TRDropboxFolderLister(const TRUploadEnvironment& environment, TRDropboxClient& client,
                                             QObject* parent)
    : QObject(parent)
    , m_environment(environment)
    , m_client(client)
{
}

TRDropboxFolderLister::~TRDropboxFolderLister()
{
    m_reply = {};
    if (m_running) {
        m_running->disconnect(this);
        m_running->abort();
        m_running->deleteLater();
    }
}

QStringList TRDropboxFolderLister::folderNames(const QByteArray& body)
{
    QStringList names;
    const auto json = TRCloudHTTP::object(body);
    if (!json)
        return names;
    for (const QJsonValue& value : json->value(QStringLiteral("entries")).toArray()) {
        const QJsonObject entry = value.toObject();
        const QString name = entry.value(QStringLiteral("name")).toString();
        if (entry.value(QStringLiteral(".tag")).toString() != QLatin1String("folder") || name.isEmpty()
            || name.contains(QLatin1Char('.')))
            continue;
        names << name;
    }
    return names;
}

void TRDropboxFolderLister::list(const QString& path, Reply reply)
{
    m_path = TRDropboxPaths::listedPath(path);
    m_reply = std::move(reply);
    QPointer<TRDropboxFolderLister> self(this);
    m_client.accessToken([self](const QString& token, const QString& error, bool) {
        if (!self)
            return;
        if (token.isEmpty())
            self->answer(Outcome::Failed, {}, error);
        else
            self->request(token, false);
    });
}

void TRDropboxFolderLister::request(const QString& token, bool renewed)
{
    QNetworkReply* reply = m_client.rpc(QStringLiteral("files/list_folder"),
                                        QJsonObject{{QStringLiteral("path"), m_path},
                                                    {QStringLiteral("recursive"), false},
                                                    {QStringLiteral("include_deleted"), false}},
                                        token);
    m_running = reply;
    connect(reply, &QNetworkReply::finished, this, [this, reply, token, renewed] {
        reply->deleteLater();
        m_running = nullptr;
        const QByteArray body = reply->readAll();
        const int status = TRCloudHTTP::status(reply);
        if (status == 200 && TRCloudHTTP::object(body)) {
            m_environment.log->addActivity(QStringLiteral("Dropbox folders loaded"), TR_LOG_ORIGIN);
            answer(Outcome::Listed, folderNames(body), QString());
            return;
        }
        if (status == 401 && !renewed) {
            QPointer<TRDropboxFolderLister> self(this);
            m_client.accessToken(
                [self](const QString& fresh, const QString& error, bool) {
                    if (!self)
                        return;
                    if (fresh.isEmpty())
                        self->answer(Outcome::Failed, {}, error);
                    else
                        self->request(fresh, true);
                },
                token);
            return;
        }
        if (status == 409 && TRDropboxClient::errorSummary(body).startsWith(QLatin1String("path/not_found"))) {
            answer(Outcome::NotFound, {}, QStringLiteral("Invalid path: %1").arg(m_path));
            return;
        }
        answer(Outcome::Failed, {}, TRDropboxClient::failureText(reply, body));
    });
}

void TRDropboxFolderLister::answer(Outcome outcome, const QStringList& folders, const QString& error)
{
    if (Reply reply = std::exchange(m_reply, {}))
        reply(outcome, folders, error);
}
