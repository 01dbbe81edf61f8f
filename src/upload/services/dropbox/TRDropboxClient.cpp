#include "upload/services/dropbox/TRDropboxClient.h"

#include "foundation/TREndpoints.h"
#include "foundation/TRLogManager.h"
#include "foundation/TRScheduler.h"
#include "foundation/TRStrings.h"
#include "settings/TRSettingsManager.h"
#include "upload/TRUploadEnvironment.h"
#include "upload/TRUploadNotices.h"
#include "upload/services/TRCloudHTTP.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace {
const QString trDropboxClientLog = QStringLiteral("Dropbox client");
// A token this close to its end is refreshed before a call.
constexpr qint64 trRefreshAhead = 60;
} // namespace

TRDropboxClient::TRDropboxClient(const TRUploadEnvironment& environment, std::function<QString()> appKey,
                                 QObject* parent)
    : QObject(parent)
    , m_environment(environment)
    , m_appKey(std::move(appKey))
{
}

TRDropboxClient::~TRDropboxClient()
{
    if (m_refreshing) {
        m_refreshing->disconnect(this);
        m_refreshing->abort();
        m_refreshing->deleteLater();
    }
}

std::optional<TRDropboxClient::Tokens> TRDropboxClient::readTokens(const QString& stored)
{
    if (stored.isEmpty())
        return std::nullopt;
    if (const auto json = TRCloudHTTP::object(stored.toUtf8())) {
        Tokens tokens{json->value(QStringLiteral("access_token")).toString(),
                      json->value(QStringLiteral("refresh_token")).toString(),
                      qint64(json->value(QStringLiteral("expires_at")).toDouble())};
        if (tokens.access.isEmpty() && tokens.refresh.isEmpty())
            return std::nullopt;
        return tokens;
    }
    // An older version kept the long-lived access token alone.
    if (stored.contains(QLatin1Char(':')) || stored.contains(QLatin1Char(' ')))
        return std::nullopt;
    return Tokens{stored, QString(), 0};
}

QString TRDropboxClient::storedTokens(const Tokens& tokens)
{
    return QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("access_token"), tokens.access},
                                                       {QStringLiteral("refresh_token"), tokens.refresh},
                                                       {QStringLiteral("expires_at"), double(tokens.expiresAt)}})
                                 .toJson(QJsonDocument::Compact));
}

std::optional<TRDropboxClient::Tokens> TRDropboxClient::tokens() const
{
    const auto account = m_environment.settings->accounts()->dropbox();
    if (account->isNull())
        return std::nullopt;
    const auto stored = account->token();
    return stored ? readTokens(*stored) : std::nullopt;
}

void TRDropboxClient::accessToken(TokenReply reply, const QString& refused)
{
    const auto current = tokens();
    if (!current) {
        const QString error = TRStrings::getSystemLanguage() == 1
                                  ? QStringLiteral("Вход в Dropbox не выполнен. Войдите в настройках.")
                                  : QStringLiteral("Not signed in to Dropbox. Please sign in in Preferences.");
        QMetaObject::invokeMethod(this, [reply, error] { reply(QString(), error, false); }, Qt::QueuedConnection);
        return;
    }
    const qint64 now = m_environment.scheduler->now().toSecsSinceEpoch();
    const bool expiring = current->expiresAt > 0 && current->expiresAt - trRefreshAhead <= now;
    const bool turnedDown = !refused.isEmpty() && refused == current->access;
    if (!current->access.isEmpty() && !expiring && !turnedDown) {
        const QString token = current->access;
        QMetaObject::invokeMethod(this, [reply, token] { reply(token, QString(), false); }, Qt::QueuedConnection);
        return;
    }
    if (current->refresh.isEmpty()) {
        // A token of an older version that Dropbox turned down: only a new sign-in helps.
        const auto account = m_environment.settings->accounts()->dropbox();
        account->clearAccount();
        m_environment.settings->flushSettings();
        const QString error = TRStrings::getSystemLanguage() == 1
                                  ? QStringLiteral("Dropbox не принял вход. Войдите снова в настройках.")
                                  : QStringLiteral("Dropbox no longer accepts the sign-in. Please sign in again in "
                                                   "Preferences.");
        m_environment.log->addError(trDropboxClientLog, error, std::nullopt, TR_LOG_ORIGIN);
        QMetaObject::invokeMethod(this, [reply, error] { reply(QString(), error, true); }, Qt::QueuedConnection);
        return;
    }
    m_waiters.push_back(std::move(reply));
    if (!m_refreshing)
        refresh(*current);
}

void TRDropboxClient::refresh(const Tokens& current)
{
    QNetworkRequest request
        = TRCloudHTTP::request(m_environment, m_environment.endpoints->url(TREndpoints::dropboxToken));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    const QString form = TRCloudHTTP::formText({{QStringLiteral("grant_type"), QStringLiteral("refresh_token")},
                                                {QStringLiteral("refresh_token"), current.refresh},
                                                {QStringLiteral("client_id"), appKey()}});
    QNetworkReply* reply = m_environment.network->post(request, form.toUtf8());
    m_refreshing = reply;
    const QString refreshToken = current.refresh;
    connect(reply, &QNetworkReply::finished, this, [this, reply, refreshToken] {
        reply->deleteLater();
        m_refreshing = nullptr;
        const QByteArray body = reply->readAll();
        const int status = TRCloudHTTP::status(reply);
        const auto json = TRCloudHTTP::object(body);
        const QString access = json ? json->value(QStringLiteral("access_token")).toString() : QString();
        if (status == 200 && !access.isEmpty()) {
            const qint64 lifetime = qint64(json->value(QStringLiteral("expires_in")).toDouble());
            Tokens fresh{access, refreshToken,
                         lifetime > 0 ? m_environment.scheduler->now().toSecsSinceEpoch() + lifetime : 0};
            const auto kept = m_environment.settings->accounts()->dropbox()->setToken(storedTokens(fresh));
            if (!kept.ok())
                m_environment.log->addError(trDropboxClientLog, kept.message, std::nullopt, TR_LOG_ORIGIN);
            m_environment.settings->flushSettings();
            answerWaiters(access, QString(), false);
            return;
        }
        const QString tag = json ? json->value(QStringLiteral("error")).toString() : QString();
        if ((status == 400 || status == 401) && (tag == QLatin1String("invalid_grant") || tag.isEmpty())) {
            // The refresh token itself is gone (revoked, or the app unlinked): sign out.
            m_environment.settings->accounts()->dropbox()->clearAccount();
            m_environment.settings->flushSettings();
            const QString error = TRStrings::getSystemLanguage() == 1
                                      ? QStringLiteral("Dropbox не принял вход. Войдите снова в настройках.")
                                      : QStringLiteral("Dropbox no longer accepts the sign-in. Please sign in again "
                                                       "in Preferences.");
            m_environment.log->addError(trDropboxClientLog, error, std::nullopt, TR_LOG_ORIGIN);
            answerWaiters(QString(), error, true);
            return;
        }
        // Anything else (no connection, a server error): the sign-in stays for the next try.
        const QString error
            = QStringLiteral("The Dropbox sign-in could not be renewed: %1").arg(TRCloudHTTP::failureText(reply, body));
        m_environment.log->addError(trDropboxClientLog, error, std::nullopt, TR_LOG_ORIGIN);
        answerWaiters(QString(), error, false);
    });
}

void TRDropboxClient::answerWaiters(const QString& token, const QString& error, bool refused)
{
    const std::vector<TokenReply> waiters = std::exchange(m_waiters, {});
    for (const TokenReply& waiter : waiters)
        waiter(token, error, refused);
}

QByteArray TRDropboxClient::headerArgument(const QJsonObject& argument)
{
    const QString json = QString::fromUtf8(QJsonDocument(argument).toJson(QJsonDocument::Compact));
    QByteArray ascii;
    ascii.reserve(json.size());
    for (const QChar unit : json) {
        if (unit.unicode() < 0x80)
            ascii.append(char(unit.unicode()));
        else
            ascii.append(QStringLiteral("\\u%1").arg(unit.unicode(), 4, 16, QLatin1Char('0')).toLatin1());
    }
    return ascii;
}

QNetworkReply* TRDropboxClient::rpc(const QString& route, const QJsonObject& argument, const QString& token) const
{
    QNetworkRequest request = TRCloudHTTP::request(
        m_environment, m_environment.endpoints->url(TREndpoints::dropboxApi, QLatin1Char('/') + route),
        "Bearer " + token.toUtf8());
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    // A call without arguments takes the JSON null.
    return m_environment.network->post(request, argument.isEmpty() ? QByteArrayLiteral("null")
                                                                    : QJsonDocument(argument).toJson(QJsonDocument::Compact));
}

QNetworkReply* TRDropboxClient::content(const QString& route, const QJsonObject& argument, const QString& token,
                                        const QByteArray& body) const
{
    QNetworkRequest request = TRCloudHTTP::request(
        m_environment, m_environment.endpoints->url(TREndpoints::dropboxContent, QLatin1Char('/') + route),
        "Bearer " + token.toUtf8());
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/octet-stream"));
    request.setRawHeader("Dropbox-API-Arg", headerArgument(argument));
    return m_environment.network->post(request, body);
}

QString TRDropboxClient::errorSummary(const QByteArray& body)
{
    const auto json = TRCloudHTTP::object(body);
    return json ? json->value(QStringLiteral("error_summary")).toString() : QString();
}

QString TRDropboxClient::errorTag(const QByteArray& body)
{
    const auto json = TRCloudHTTP::object(body);
    return json ? json->value(QStringLiteral("error")).toObject().value(QStringLiteral(".tag")).toString() : QString();
}

QString TRDropboxClient::failureText(QNetworkReply* reply, const QByteArray& body)
{
    const QString summary = errorSummary(body);
    if (summary.isEmpty())
        return TRCloudHTTP::failureText(reply, body);
    return QStringLiteral("%1 (HTTP %2)").arg(summary).arg(TRCloudHTTP::status(reply));
}

void TRDropboxClient::unlinkAndReset()
{
    if (const auto current = tokens(); current && !current->access.isEmpty()) {
        // Best effort: the token stops working at Dropbox too. Nobody waits for the answer.
        QNetworkReply* reply = rpc(QStringLiteral("auth/token/revoke"), QJsonObject(), current->access);
        connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
    }
    m_environment.settings->accounts()->dropbox()->clearAccount();
    m_environment.settings->flushSettings();
}
