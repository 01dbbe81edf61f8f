#include "upload/services/dropbox/TRDropboxAuthFlow.h"

#include "foundation/StringHelpers.h"
#include "foundation/TREndpoints.h"
#include "foundation/TRLogManager.h"
#include "foundation/TRScheduler.h"
#include "settings/TRSettingsManager.h"
#include "upload/TRUploadEnvironment.h"
#include "upload/services/TRCloudHTTP.h"
#include "upload/services/dropbox/TRDropboxClient.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace {
const QString trDropboxSignInLog = QStringLiteral("Dropbox sign-in");
const QString trDropboxCancelNote = QStringLiteral("Authorization flow was manually canceled by user!");
} // namespace

TRDropboxAuthFlow::TRDropboxAuthFlow(const TRUploadEnvironment& environment, TRDropboxClient& client,
                                     std::unique_ptr<TROAuthSheet> sheet, QObject* parent)
    : QObject(parent)
    , m_environment(environment)
    , m_client(client)
    , m_signIn(environment, trDropboxSignInLog)
{
    m_signIn.setSheet(std::move(sheet));
    m_signIn.setCancelNote(trDropboxCancelNote);
}

TRDropboxAuthFlow::~TRDropboxAuthFlow() = default;

QString TRDropboxAuthFlow::codeChallenge(const QString& verifier)
{
    return TRCloudHTTP::codeChallenge(verifier);
}

QString TRDropboxAuthFlow::redirectURI() const
{
    return redirectScheme(m_client.appKey()) + QStringLiteral("://oauth2redirect");
}

QUrl TRDropboxAuthFlow::authorizationURL(const QString& state, const QString& challenge) const
{
    return TRCloudHTTP::withQuery(
        m_environment.endpoints->url(TREndpoints::dropboxAuth, QStringLiteral("/authorize")),
        {{QStringLiteral("client_id"), m_client.appKey()},
         {QStringLiteral("response_type"), QStringLiteral("code")},
         {QStringLiteral("token_access_type"), QStringLiteral("offline")},
         {QStringLiteral("code_challenge"), challenge},
         {QStringLiteral("code_challenge_method"), QStringLiteral("S256")},
         {QStringLiteral("redirect_uri"), redirectURI()},
         {QStringLiteral("state"), state}});
}

void TRDropboxAuthFlow::start(QWindow* window, Done done)
{
    m_signIn.begin(std::move(done));
    TROAuthSheet* sheet = m_signIn.sheet();
    if (!sheet) {
        m_signIn.finish(false, TRBrowserSignIn::noSheetText);
        return;
    }
    if (m_client.appKey().isEmpty()) {
        m_signIn.fail(QStringLiteral("This build has no Dropbox app key"));
        return;
    }
    const QString state = m_signIn.setState(TRString::randomStringOfLength(32));
    m_verifier = TRString::randomStringOfLength(64);
    sheet->setSchemeToCatch(redirectScheme(m_client.appKey()));
    sheet->loadURL(authorizationURL(state, codeChallenge(m_verifier)));
    m_signIn.show(window, [this](const TRBrowserSignIn::Params& params) { caught(params); });
}

void TRDropboxAuthFlow::caught(const TRBrowserSignIn::Params& params)
{
    if (!m_signIn.takeState(params.value(QStringLiteral("state")))) {
        // Not the page this sign-in opened: its code is not exchanged.
        m_signIn.fail(TRBrowserSignIn::otherStateText);
        return;
    }
    const QString code = params.value(QStringLiteral("code"));
    if (code.isEmpty()) {
        // Dropbox's error name only: the other values are not logged.
        const QString error = params.value(QStringLiteral("error"));
        if (error == QLatin1String("access_denied")) {
            m_signIn.cancel();
            return;
        }
        m_signIn.fail(QStringLiteral("Dropbox auth failed: %1")
                          .arg(error.isEmpty() ? QStringLiteral("no code in the answer") : error.left(64)));
        return;
    }
    exchange(code);
}

void TRDropboxAuthFlow::exchange(const QString& code)
{
    QNetworkRequest request
        = TRCloudHTTP::request(m_environment, m_environment.endpoints->url(TREndpoints::dropboxToken));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    const QString form = TRCloudHTTP::formText({{QStringLiteral("grant_type"), QStringLiteral("authorization_code")},
                                                {QStringLiteral("code"), code},
                                                {QStringLiteral("client_id"), m_client.appKey()},
                                                {QStringLiteral("code_verifier"), std::exchange(m_verifier, QString())},
                                                {QStringLiteral("redirect_uri"), redirectURI()}});
    m_signIn.follow(m_environment.network->post(request, form.toUtf8()), [this](QNetworkReply* reply,
                                                                               const QByteArray& body) {
        const auto json = TRCloudHTTP::object(body);
        const QString access = json ? json->value(QStringLiteral("access_token")).toString() : QString();
        if (TRCloudHTTP::status(reply) != 200 || access.isEmpty()) {
            m_signIn.fail(QStringLiteral("Dropbox auth failed: %1").arg(TRCloudHTTP::failureText(reply, body)));
            return;
        }
        const qint64 lifetime = qint64(json->value(QStringLiteral("expires_in")).toDouble());
        const TRDropboxClient::Tokens tokens{
            access, json->value(QStringLiteral("refresh_token")).toString(),
            lifetime > 0 ? m_environment.scheduler->now().toSecsSinceEpoch() + lifetime : 0};
        const auto account = m_environment.settings->accounts()->dropbox();
        const auto kept = account->setToken(TRDropboxClient::storedTokens(tokens));
        if (!kept.ok()) {
            m_environment.log->addError(trDropboxSignInLog, kept.message, std::nullopt, TR_LOG_ORIGIN);
            account->clearAccount();
            m_signIn.finish(false, kept.message);
            return;
        }
        account->setIsNull(false);
        // The first sign-in uploads into the root until the user picks a folder.
        if (!account->dir())
            account->setDir(QString());
        m_environment.settings->flushSettings();
        m_environment.log->addActivity(QStringLiteral("Success! User is logged into Dropbox."), TR_LOG_ORIGIN);
        readAccount(access);
    });
}

void TRDropboxAuthFlow::readAccount(const QString& token)
{
    m_signIn.follow(m_client.rpc(QStringLiteral("users/get_current_account"), QJsonObject(), token),
                    [this](QNetworkReply* reply, const QByteArray& body) {
                        const auto json = TRCloudHTTP::object(body);
                        const QString email = json ? json->value(QStringLiteral("email")).toString() : QString();
                        if (TRCloudHTTP::status(reply) == 200 && !email.isEmpty()) {
                            m_environment.settings->accounts()->dropbox()->setDisplayName(email);
                            m_environment.settings->flushSettings();
                        } else {
                            // The sign-in stands; the page shows "Dropbox" instead of the address.
                            m_environment.log->addError(trDropboxSignInLog,
                                                        QStringLiteral("The account could not be read: %1")
                                                            .arg(TRCloudHTTP::failureText(reply, body)),
                                                        std::nullopt, TR_LOG_ORIGIN);
                        }
                        m_signIn.finish(true, QString());
                    });
}
