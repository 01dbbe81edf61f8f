#include "upload/services/googledrive/TRGoogleDriveSignIn.h"

#include "foundation/StringHelpers.h"
#include "foundation/TREndpoints.h"
#include "foundation/TRLogManager.h"
#include "foundation/TRScheduler.h"
#include "foundation/TRStrings.h"
#include "platform/TRKeychain.h"
#include "upload/TRUploadEnvironment.h"
#include "upload/TRUploadNotices.h"
#include "upload/services/TRCloudHTTP.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace {

bool trDriveRussian()
{
    return TRStrings::getSystemLanguage() == 1;
}

} // namespace

TRGoogleDriveSignIn::TRGoogleDriveSignIn(Environment environment, QObject* parent)
    : QObject(parent)
    , m_env(std::move(environment))
    , m_signIn(m_env.uploads, serviceName() + QStringLiteral(" sign-in"))
{
    // The keyring is read when the sign-in is first asked about (load()), not at start: the
    // program waiting in the tray opens no keyring connection for it.
}

TRGoogleDriveSignIn::TRGoogleDriveSignIn(Environment environment, Service service, QObject* parent)
    : QObject(parent)
    , m_env(std::move(environment))
    , m_service(std::move(service))
    , m_signIn(m_env.uploads, serviceName() + QStringLiteral(" sign-in"))
{
    // Read on first use, as the other constructor's.
}

TRGoogleDriveSignIn::~TRGoogleDriveSignIn()
{
    if (QNetworkReply* reply = m_refreshReply.data()) {
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
}

void TRGoogleDriveSignIn::load() const
{
    if (m_loaded)
        return;
    m_tokens.reset();
    if (!m_env.keychain) {
        m_loaded = true;
        return;
    }
    const auto found = m_env.keychain->findGenericPassword(keyringItem(), keyringAccount);
    m_loaded = found.status != TRKeychain::Status::KeyringLocked && found.status != TRKeychain::Status::NoKeyring;
    if (!found.ok())
        return;
    const auto json = TRCloudHTTP::object(found.password.toUtf8());
    if (!json)
        return;
    Tokens tokens;
    tokens.access = json->value(QStringLiteral("access_token")).toString();
    tokens.refresh = json->value(QStringLiteral("refresh_token")).toString();
    tokens.expires = QDateTime::fromSecsSinceEpoch(qint64(json->value(QStringLiteral("expires_at")).toDouble()));
    tokens.email = json->value(QStringLiteral("email")).toString();
    if (tokens.refresh.isEmpty() && tokens.access.isEmpty())
        return;
    m_tokens = tokens;
}

bool TRGoogleDriveSignIn::store()
{
    if (!m_env.keychain || !m_tokens)
        return false;
    const QJsonObject json{{QStringLiteral("access_token"), m_tokens->access},
                           {QStringLiteral("refresh_token"), m_tokens->refresh},
                           {QStringLiteral("expires_at"), double(m_tokens->expires.toSecsSinceEpoch())},
                           {QStringLiteral("email"), m_tokens->email}};
    const auto stored = m_env.keychain->storeGenericPassword(
        keyringItem(), keyringAccount, QString::fromUtf8(QJsonDocument(json).toJson(QJsonDocument::Compact)));
    if (!stored.ok())
        m_env.uploads.log->addError(serviceName() + QStringLiteral(" sign-in"), stored.message, std::nullopt, TR_LOG_ORIGIN);
    return stored.ok();
}

bool TRGoogleDriveSignIn::isSignedIn() const
{
    load();
    return m_tokens && !m_tokens->email.isEmpty() && !(m_tokens->access.isEmpty() && m_tokens->refresh.isEmpty());
}

std::optional<QString> TRGoogleDriveSignIn::userEmail() const
{
    if (!isSignedIn())
        return std::nullopt;
    return m_tokens->email;
}

void TRGoogleDriveSignIn::signOut()
{
    m_loaded = true;
    m_tokens.reset();
    if (m_env.keychain)
        m_env.keychain->deleteGenericPassword(keyringItem(), keyringAccount);
    if (m_refreshReply) {
        m_refreshReply->disconnect(this);
        m_refreshReply->abort();
    }
    refreshed(std::nullopt, QStringLiteral("Signed out"));
    emit signedInChanged();
}

QString TRGoogleDriveSignIn::serviceName() const
{
    return m_service ? m_service->name : QStringLiteral("Google Drive");
}

QString TRGoogleDriveSignIn::keyringItem() const
{
    return m_service ? m_service->keyringService : keyringService;
}

QString TRGoogleDriveSignIn::scopes() const
{
    return m_service ? m_service->scope : scope;
}

QString TRGoogleDriveSignIn::codeChallenge(const QString& verifier)
{
    return TRCloudHTTP::codeChallenge(verifier);
}

QUrl TRGoogleDriveSignIn::authorizationURL(const QUrl& redirect, const QString& state, const QString& challenge) const
{
    // A refresh token every time: the user may have revoked the one before.
    return TRCloudHTTP::withQuery(m_env.uploads.endpoints->url(TREndpoints::googleAuth),
                                  {{QStringLiteral("client_id"), m_env.clientId()},
                                   {QStringLiteral("redirect_uri"), redirect.toString()},
                                   {QStringLiteral("response_type"), QStringLiteral("code")},
                                   {QStringLiteral("scope"), scopes()},
                                   {QStringLiteral("code_challenge"), challenge},
                                   {QStringLiteral("code_challenge_method"), QStringLiteral("S256")},
                                   {QStringLiteral("state"), state},
                                   {QStringLiteral("access_type"), QStringLiteral("offline")},
                                   {QStringLiteral("prompt"), QStringLiteral("consent")}});
}

void TRGoogleDriveSignIn::showSignIn(QWindow* window, SignInDone done)
{
    // A sign-in shown again starts over: the one before is let go without an answer.
    m_signIn.setSheet(nullptr);
    m_signIn.begin(std::move(done));
    if (!hasRegistration()) {
        m_signIn.fail(QStringLiteral("This build has no registration with %1").arg(serviceName()));
        return;
    }
    m_signIn.setSheet(m_env.makeSheet ? m_env.makeSheet() : nullptr);
    TROAuthSheet* sheet = m_signIn.sheet();
    if (!sheet) {
        m_signIn.fail(TRBrowserSignIn::noSheetText);
        return;
    }
    m_redirect = sheet->listenForRedirect(QStringLiteral("/"));
    if (m_redirect.isEmpty()) {
        m_signIn.fail(QStringLiteral("No local port for the browser to come back to"));
        return;
    }
    const QString state = m_signIn.setState(TRString::randomStringOfLength(32));
    m_verifier = TRString::randomStringOfLength(64);
    sheet->loadURL(authorizationURL(m_redirect, state, codeChallenge(m_verifier)));
    m_signIn.show(window, [this](const TRBrowserSignIn::Params& params) { caught(params); });
}

void TRGoogleDriveSignIn::caught(const TRBrowserSignIn::Params& params)
{
    if (!m_signIn.takeState(params.value(QStringLiteral("state")))) {
        // Not the page this sign-in opened: nothing from it is used.
        m_signIn.fail(TRBrowserSignIn::otherStateText);
        return;
    }
    if (params.contains(QStringLiteral("error"))) {
        m_signIn.fail(QStringLiteral("Google refused the sign-in: %1").arg(params.value(QStringLiteral("error"))));
        return;
    }
    const QString code = params.value(QStringLiteral("code"));
    if (code.isEmpty()) {
        m_signIn.fail(QStringLiteral("The sign-in came back without a code"));
        return;
    }
    exchange(code);
}

QNetworkReply* TRGoogleDriveSignIn::postForm(const QUrl& url, const QList<QPair<QString, QString>>& fields)
{
    QNetworkRequest request = TRCloudHTTP::request(m_env.uploads, url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    return m_env.uploads.network->post(request, TRCloudHTTP::formText(fields).toLatin1());
}

void TRGoogleDriveSignIn::exchange(const QString& code)
{
    QList<QPair<QString, QString>> fields{{QStringLiteral("code"), code},
                                          {QStringLiteral("client_id"), m_env.clientId()},
                                          {QStringLiteral("redirect_uri"), m_redirect.toString()},
                                          {QStringLiteral("grant_type"), QStringLiteral("authorization_code")},
                                          {QStringLiteral("code_verifier"), m_verifier}};
    if (const QString secret = m_env.clientSecret ? m_env.clientSecret() : QString(); !secret.isEmpty())
        fields.append({QStringLiteral("client_secret"), secret});
    m_verifier.clear();
    m_signIn.follow(postForm(m_env.uploads.endpoints->url(TREndpoints::googleToken), fields),
                    [this](QNetworkReply* reply, const QByteArray& body) {
                        const auto json = TRCloudHTTP::object(body);
                        const QString access
                            = json ? json->value(QStringLiteral("access_token")).toString() : QString();
                        if (TRCloudHTTP::status(reply) != 200 || access.isEmpty()) {
                            m_signIn.fail(QStringLiteral("Google did not give a token: %1")
                                              .arg(TRCloudHTTP::failureText(reply, body)));
                            return;
                        }
                        Tokens tokens;
                        tokens.access = access;
                        tokens.refresh = json->value(QStringLiteral("refresh_token")).toString();
                        tokens.expires = m_env.uploads.scheduler->now().addSecs(
                            qint64(json->value(QStringLiteral("expires_in")).toDouble(3600)));
                        m_pending = tokens;
                        readEmail();
                    });
}

void TRGoogleDriveSignIn::readEmail()
{
    const QUrl url = m_service
                         ? m_env.uploads.endpoints->url(TREndpoints::googleUserInfo)
                         : TRCloudHTTP::withQuery(m_env.uploads.endpoints->url(TREndpoints::googleDrive, QStringLiteral("/about")),
                                                  {{QStringLiteral("fields"), QStringLiteral("user(emailAddress)")}});
    QNetworkReply* request = m_env.uploads.network->get(
        TRCloudHTTP::request(m_env.uploads, url, "Bearer " + m_pending->access.toUtf8()));
    m_signIn.follow(request, [this](QNetworkReply* reply, const QByteArray& body) {
        const auto json = TRCloudHTTP::object(body);
        const QString email = !json ? QString()
                              : m_service ? json->value(QStringLiteral("email")).toString()
                                              : json->value(QStringLiteral("user"))
                                                    .toObject()
                                                    .value(QStringLiteral("emailAddress"))
                                                    .toString();
        if (TRCloudHTTP::status(reply) != 200 || email.isEmpty()) {
            m_pending.reset();
            m_signIn.fail(QStringLiteral("Google did not name the account: %1").arg(TRCloudHTTP::failureText(reply, body)));
            return;
        }
        m_pending->email = email;
        m_loaded = true;
        m_tokens = m_pending;
        m_pending.reset();
        if (!store()) {
            m_tokens.reset();
            m_signIn.fail(trDriveRussian() ? QStringLiteral("Вход не сохранён: связка ключей недоступна.")
                                           : QStringLiteral("The sign-in could not be kept: the keyring refused it."));
            return;
        }
        m_env.uploads.log->addActivity(QStringLiteral("Signed in to %1").arg(serviceName()), TR_LOG_ORIGIN);
        m_signIn.finish(true, QString());
        emit signedInChanged();
    });
}

void TRGoogleDriveSignIn::cancelSignIn()
{
    m_signIn.cancel();
}

bool TRGoogleDriveSignIn::hasRegistration() const
{
    return m_env.clientId && !m_env.clientId().isEmpty();
}

void TRGoogleDriveSignIn::accessToken(TokenReply reply)
{
    if (!isSignedIn()) {
        reply(std::nullopt, trDriveRussian() ? QStringLiteral("Вход в %1 не выполнен.").arg(serviceName())
                                      : QStringLiteral("Not signed in to %1.").arg(serviceName()));
        return;
    }
    const bool fresh = !m_tokens->access.isEmpty() && m_env.uploads.scheduler->now().secsTo(m_tokens->expires) > 60;
    if (fresh) {
        reply(m_tokens->access, QString());
        return;
    }
    m_waitingForToken.push_back(std::move(reply));
    refresh();
}

void TRGoogleDriveSignIn::tokenRefused(const QString& token)
{
    if (m_tokens && m_tokens->access == token)
        m_tokens->access.clear();
}

void TRGoogleDriveSignIn::refresh()
{
    if (m_refreshReply)
        return;
    if (m_tokens->refresh.isEmpty()) {
        refreshed(std::nullopt, QString());
        return;
    }
    QList<QPair<QString, QString>> fields{{QStringLiteral("client_id"), m_env.clientId()},
                                          {QStringLiteral("grant_type"), QStringLiteral("refresh_token")},
                                          {QStringLiteral("refresh_token"), m_tokens->refresh}};
    if (const QString secret = m_env.clientSecret ? m_env.clientSecret() : QString(); !secret.isEmpty())
        fields.append({QStringLiteral("client_secret"), secret});
    QNetworkReply* reply = postForm(m_env.uploads.endpoints->url(TREndpoints::googleToken), fields);
    m_refreshReply = reply;
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        reply->deleteLater();
        m_refreshReply = nullptr;
        const QByteArray body = reply->readAll();
        const int status = TRCloudHTTP::status(reply);
        const auto json = TRCloudHTTP::object(body);
        const QString access = json ? json->value(QStringLiteral("access_token")).toString() : QString();
        if (status == 200 && !access.isEmpty() && m_tokens) {
            m_tokens->access = access;
            m_tokens->expires = m_env.uploads.scheduler->now().addSecs(
                qint64(json->value(QStringLiteral("expires_in")).toDouble(3600)));
            // Google may hand out a new refresh token with it.
            if (const QString next = json->value(QStringLiteral("refresh_token")).toString(); !next.isEmpty())
                m_tokens->refresh = next;
            store();
            refreshed(access, QString());
            return;
        }
        const QString reason = TRCloudHTTP::failureText(reply, body);
        m_env.uploads.log->addError(serviceName() + QStringLiteral(" sign-in"), QStringLiteral("Refreshing the token failed: %1").arg(reason),
                                    std::nullopt, TR_LOG_ORIGIN);
        if (status == 400 || status == 401) {
            // Google no longer honours the sign-in (revoked, expired, or another client):
            // signing in again is the only way on.
            const QString text = trDriveRussian()
                                     ? QStringLiteral("%1 больше не принимает вход. Войдите снова в настройках.").arg(serviceName())
                                     : QStringLiteral("%1 no longer accepts the sign-in. Please sign in again "
                                                      "in Preferences.")
                                                          .arg(serviceName());
            std::vector<TokenReply> waiting = std::exchange(m_waitingForToken, {});
            signOut();
            if (TRUploadNotices* notices = m_env.uploads.notices ? m_env.uploads.notices() : nullptr)
                notices->showTextMessage(text);
            for (TokenReply& waiter : waiting)
                waiter(std::nullopt, text);
            return;
        }
        refreshed(std::nullopt, reason);
    });
}

void TRGoogleDriveSignIn::refreshed(const std::optional<QString>& token, const QString& error)
{
    std::vector<TokenReply> waiting = std::exchange(m_waitingForToken, {});
    for (TokenReply& waiter : waiting)
        waiter(token, error);
}
