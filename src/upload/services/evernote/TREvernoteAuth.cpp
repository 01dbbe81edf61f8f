#include "upload/services/evernote/TREvernoteAuth.h"

#include "foundation/StringHelpers.h"
#include "foundation/TREndpoints.h"
#include "foundation/TRLogManager.h"
#include "foundation/TRScheduler.h"
#include "settings/TRSettingsManager.h"
#include "upload/TRUploadEnvironment.h"
#include "upload/services/TRCloudHTTP.h"
#include "upload/services/evernote/TREvernoteCodec.h"
#include "upload/services/evernote/TREvernoteStore.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QWindow>

namespace {
const QString trEvernoteAuthLog = QStringLiteral("Evernote auth");
// The user store answers within this time or the sign-in fails.
constexpr std::chrono::seconds trUserStoreTimeout(30);
} // namespace

TREvernoteAuth::TREvernoteAuth(Environment environment, Success success, Error error, QObject* parent)
    : QObject(parent)
    , m_env(std::move(environment))
    , m_success(std::move(success))
    , m_error(std::move(error))
    , m_signIn(m_env.uploads, trEvernoteAuthLog)
{
}

TREvernoteAuth::~TREvernoteAuth()
{
    m_success = {};
    m_error = {};
    stop();
}

QUrl TREvernoteAuth::oauthURL(bool secondLeg) const
{
    const QString key = m_env.consumerKey ? m_env.consumerKey() : QString();
    const QString signature = (m_env.consumerSecret ? m_env.consumerSecret() : QString()) + QLatin1Char('&');
    const double now = double(m_env.uploads.scheduler->now().toMSecsSinceEpoch()) / 1000.0;
    QStringList query{
        QStringLiteral("oauth_consumer_key=") + TRString::urlEncoded(key),
        QStringLiteral("oauth_signature=") + TRString::urlEncoded(signature),
        QStringLiteral("oauth_signature_method=PLAINTEXT"),
        QStringLiteral("oauth_timestamp=") + TRString::urlEncoded(QString::asprintf("%f", now)),
        QStringLiteral("oauth_nonce=") + TRString::urlEncoded(TRString::randomString()),
    };
    if (secondLeg) {
        // Escaped as well: they come from the service and must not add parameters of their own.
        query << QStringLiteral("oauth_token=") + TRString::urlEncoded(m_token)
              << QStringLiteral("oauth_verifier=") + TRString::urlEncoded(m_verifier);
    } else {
        query << QStringLiteral("oauth_callback=") + TRString::urlEncoded(m_callback);
    }
    QUrl url = m_env.uploads.endpoints->url(TREndpoints::evernote, QStringLiteral("/oauth"));
    url.setQuery(query.join(QLatin1Char('&')), QUrl::StrictMode);
    return url;
}

QUrl TREvernoteAuth::setupRequest() const
{
    return oauthURL(false);
}

QUrl TREvernoteAuth::setupRequest2() const
{
    return oauthURL(true);
}

QUrl TREvernoteAuth::authorizationURL() const
{
    QUrl url = m_env.uploads.endpoints->url(TREndpoints::evernote, QStringLiteral("/OAuth.action"));
    url.setQuery(QStringLiteral("oauth_token=") + TRString::urlEncoded(m_token), QUrl::StrictMode);
    return url;
}

void TREvernoteAuth::get(const QUrl& url, TRBrowserSignIn::Answer answer)
{
    m_signIn.follow(m_env.uploads.network->get(TRCloudHTTP::request(m_env.uploads, url)), std::move(answer));
}

void TREvernoteAuth::start()
{
    stop();
    m_active = true;
    // The user's Cancel on the sheet ends the sign-in: whoever asked hears it as an error without
    // a description, so nothing is told to the user, but the sign-in's progress ends.
    m_signIn.begin([this](bool, const QString&) {
        stop();
        if (Error report = std::exchange(m_error, {}))
            report({}, TRError{});
    });
    m_signIn.setSheet(m_env.makeSheet ? m_env.makeSheet() : nullptr);
    TROAuthSheet* sheet = m_signIn.sheet();
    if (!sheet) {
        fail({}, TRError{QStringLiteral("No sign-in window"), 0, QStringLiteral("No sign-in window"), {}});
        return;
    }
    if (m_env.uploads.settings->areURLSchemesActive()) {
        m_callback = schemeCallback;
        sheet->setSchemeToCatch(scheme);
    } else {
        // The browser comes back to this computer instead of the program's address.
        m_callback = sheet->listenForRedirect(QStringLiteral("/oauth/callback")).toString(QUrl::FullyEncoded);
        if (m_callback.isEmpty()) {
            fail({}, TRError{QStringLiteral("No sign-in window"), 0,
                             QStringLiteral("No local port for the sign-in's answer"), {}});
            return;
        }
    }
    get(setupRequest(), [this](QNetworkReply* reply, const QByteArray& body) { firstLegDone(reply, body); });
}

void TREvernoteAuth::firstLegDone(QNetworkReply* reply, const QByteArray& body)
{
    if (reply->error() != QNetworkReply::NoError && TRCloudHTTP::status(reply) == 0) {
        fail(body, TRError{QStringLiteral("Connection"), int(reply->error()), TRCloudHTTP::failureText(reply, body), {}});
        return;
    }
    const auto params = TRString::getQueryParams(QString::fromUtf8(body));
    const QString token = params.value(QStringLiteral("oauth_token"));
    if (TRCloudHTTP::status(reply) != 200 || token.isEmpty()) {
        // The sign-in ends here: nothing waits for an authorisation that cannot come.
        const QString shown = TRCloudHTTP::status(reply) == 200 ? QString::fromUtf8(body).left(200)
                                                                : TRCloudHTTP::failureText(reply, body);
        fail(body,
             TRError{QStringLiteral("Received wrong request credentials"), 5389,
                     QStringLiteral("Received wrong request credentials: %1").arg(shown), {}},
             QStringLiteral("Received wrong request credentials: %1").arg(shown));
        return;
    }
    m_token = token;
    requestUserPermission();
}

void TREvernoteAuth::requestUserPermission()
{
    m_signIn.sheet()->loadURL(authorizationURL());
    m_signIn.show(m_authWindow, [this](const TRBrowserSignIn::Params& params) {
        if (!m_active)
            return;
        goOnWithVerifier(params.contains(QStringLiteral("oauth_verifier"))
                             ? std::optional<QString>(params.value(QStringLiteral("oauth_verifier")))
                             : std::nullopt,
                         params.value(QStringLiteral("oauth_token")));
    });
}

void TREvernoteAuth::goOnWithVerifier(const std::optional<QString>& verifier, const QString& token)
{
    if (!m_active || m_token.isEmpty() || !m_verifier.isEmpty())
        return;
    if (token != m_token) {
        // Not the authorisation this sign-in asked for: its verifier is not exchanged.
        fail({}, TRError{QStringLiteral("Not Authorized"), 0, QStringLiteral("The sign-in came back with another token"), {}},
             QStringLiteral("The sign-in came back with another token"));
        return;
    }
    if (!verifier || verifier->isEmpty()) {
        fail({}, TRError{QStringLiteral("Not Authorized"), 0, QStringLiteral("Evernote did not authorise the program"), {}});
        return;
    }
    m_verifier = *verifier;
    get(setupRequest2(), [this](QNetworkReply* reply, const QByteArray& body) { secondLegDone(reply, body); });
}

void TREvernoteAuth::secondLegDone(QNetworkReply* reply, const QByteArray& body)
{
    if (reply->error() != QNetworkReply::NoError || TRCloudHTTP::status(reply) != 200) {
        fail(body, TRError{QStringLiteral("Connection"), int(reply->error()), TRCloudHTTP::failureText(reply, body), {}});
        return;
    }
    const auto params = TRString::getQueryParams(QString::fromUtf8(body));
    const QString token = params.value(QStringLiteral("oauth_token"));
    const QString userId = params.value(QStringLiteral("edam_userId"));
    const QString prefix = params.value(QStringLiteral("edam_webApiUrlPrefix"));
    if (token.isEmpty() || userId.isEmpty() || !TREvernoteStore::noteStoreURL(prefix)) {
        // The names only: the values hold the token.
        fail({}, TRError{QStringLiteral("Can't get user"), 0, QStringLiteral("Evernote's answer lacks the token, user or address"), {}},
             QStringLiteral("The token exchange answered without what it must hold: %1")
                 .arg(QStringList(params.keys()).join(QStringLiteral(", "))));
        return;
    }
    lookUpUser(token, userId, prefix);
}

void TREvernoteAuth::lookUpUser(const QString& token, const QString& userId, const QString& prefix)
{
    m_userStore = std::make_unique<TREvernoteStore>(m_env.uploads);
    const QUrl address = m_env.uploads.endpoints->url(TREndpoints::evernote, QStringLiteral("/edam/user"));
    m_userStore->post(
        address, TREvernoteCodec::getUserCall(token),
        [this, token, userId, prefix](const QByteArray& body, const std::optional<TREvernote::Failure>& failure) {
            std::optional<TREvernote::User> user;
            QString reason;
            if (failure) {
                reason = failure->reason;
            } else {
                auto result = TREvernoteCodec::getUserReply(body);
                if (auto* found = std::get_if<TREvernote::User>(&result))
                    user = *found;
                else
                    reason = std::get<TREvernote::Failure>(result).reason;
            }
            if (!user || user->username.isEmpty()) {
                fail({}, TRError{QStringLiteral("Can't get user"), 0, QStringLiteral("Can't get user: %1").arg(reason), {}},
                     QStringLiteral("Can't get user with received token: %1").arg(reason));
                return;
            }
            // Everything of the new account at once, now that the user is known.
            const auto account = m_env.uploads.settings->accounts()->evernote();
            if (account->userId() != userId) {
                // Another account's notebook is no place for this one's notes.
                account->setNotebook(std::nullopt);
                account->setNotebookName(std::nullopt);
            }
            const auto named = account->setDisplayName(user->username);
            const auto kept = named.ok() ? account->setToken(token) : named;
            if (!kept.ok()) {
                account->clearAccount();
                m_env.uploads.settings->flushSettings();
                fail({}, TRError{QStringLiteral("Keyring"), 0, kept.message, {}}, kept.message);
                return;
            }
            account->setUserId(userId);
            account->setShard(prefix);
            account->setIsNull(false);
            m_env.uploads.settings->flushSettings();
            m_env.uploads.log->addActivity(QStringLiteral("Signed in to Evernote"), TR_LOG_ORIGIN);
            m_active = false;
            m_signIn.abandon();
            if (Success success = std::exchange(m_success, {}))
                success();
        },
        trUserStoreTimeout);
}

void TREvernoteAuth::fail(const QByteArray& data, const TRError& error, const QString& logReason)
{
    if (!logReason.isEmpty())
        m_env.uploads.log->addError(trEvernoteAuthLog, logReason, std::nullopt, TR_LOG_ORIGIN);
    stop();
    if (Error report = std::exchange(m_error, {}))
        report(data, error);
}

void TREvernoteAuth::stop()
{
    m_active = false;
    m_signIn.abandon();
    if (m_userStore) {
        // It may be the caller: it goes on a later turn.
        m_userStore->abort();
        m_userStore.release()->deleteLater();
    }
    m_token.clear();
    m_verifier.clear();
}
