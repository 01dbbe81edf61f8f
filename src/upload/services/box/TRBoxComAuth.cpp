#include "upload/services/box/TRBoxComAuth.h"

#include "foundation/StringHelpers.h"
#include "foundation/TREndpoints.h"
#include "foundation/TRLogManager.h"
#include "platform/TRWorkspace.h"
#include "settings/TRSettingsManager.h"
#include "upload/TRUploadEnvironment.h"
#include "upload/services/TRCloudHTTP.h"
#include "upload/services/box/TRBoxComRefresher.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

TRBoxComAuth::TRBoxComAuth(const TRUploadEnvironment& environment, TRBoxComClientSource client, SheetMaker makeSheet,
                           QObject* parent)
    : QObject(parent)
    , m_environment(environment)
    , m_client(std::move(client))
    , m_makeSheet(std::move(makeSheet))
    , m_signIn(environment, logName)
{
}

TRBoxComAuth::~TRBoxComAuth() = default;

QUrl TRBoxComAuth::authorizationURL(const QString& state) const
{
    // No redirect address: the one registered with Box applies.
    return TRCloudHTTP::withQuery(m_environment.endpoints->url(TREndpoints::boxAuth, QStringLiteral("/authorize")),
                                  {{QStringLiteral("response_type"), QStringLiteral("code")},
                                   {QStringLiteral("client_id"), m_client ? m_client().id : QString()},
                                   {QStringLiteral("state"), state}});
}

void TRBoxComAuth::start(QWindow* window, Done done)
{
    m_signIn.begin(std::move(done));
    const QUrl address = authorizationURL(m_signIn.setState(TRString::randomString()));
    if (m_environment.settings->areURLSchemesActive() || !m_makeSheet) {
        if (!m_environment.workspace || !m_environment.workspace->openURL(address))
            m_signIn.fail(QStringLiteral("No browser opens web pages"));
        return;
    }
    m_signIn.setSheet(m_makeSheet());
    TROAuthSheet* sheet = m_signIn.sheet();
    if (!sheet) {
        m_signIn.fail(TRBrowserSignIn::noSheetText);
        return;
    }
    sheet->setSchemeToCatch(scheme);
    sheet->loadURL(address);
    m_signIn.show(window, [this](const TRBrowserSignIn::Params& params) {
        goOnWithState(params.value(QStringLiteral("state")), params.value(QStringLiteral("code")));
    });
}

bool TRBoxComAuth::goOnWithState(const QString& state, const QString& code)
{
    if (!m_signIn.isActive())
        return false;
    if (state.isEmpty() || code.isEmpty()) {
        // Cancelled on Box's page, or a redirect without its answer: nothing to report.
        m_signIn.finish(false, QString());
        return true;
    }
    if (!m_signIn.takeState(state)) {
        m_environment.log->addError(logName, QStringLiteral("Box.com states doesn't match"), std::nullopt,
                                    TR_LOG_ORIGIN);
        m_signIn.finish(false, QStringLiteral("StatesDoesntMatch"));
        return true;
    }
    exchange(code);
    return true;
}

void TRBoxComAuth::exchange(const QString& code)
{
    const TRBoxComClient client = m_client ? m_client() : TRBoxComClient{};
    QNetworkRequest request = TRCloudHTTP::request(
        m_environment, m_environment.endpoints->url(TREndpoints::boxToken, QStringLiteral("/token")));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    const QString form = TRCloudHTTP::formText({{QStringLiteral("grant_type"), QStringLiteral("authorization_code")},
                                                {QStringLiteral("code"), code},
                                                {QStringLiteral("client_id"), client.id},
                                                {QStringLiteral("client_secret"), client.secret}});
    m_signIn.follow(m_environment.network->post(request, form.toUtf8()),
                    [this](QNetworkReply* reply, const QByteArray& body) {
                        const auto json = TRCloudHTTP::object(body);
                        const QString accessToken
                            = json ? json->value(QStringLiteral("access_token")).toString() : QString();
                        const QString refreshToken
                            = json ? json->value(QStringLiteral("refresh_token")).toString() : QString();
                        if (TRCloudHTTP::status(reply) != 200 || accessToken.isEmpty() || refreshToken.isEmpty()) {
                            m_signIn.fail(
                                QStringLiteral("Box gave no tokens: %1").arg(TRCloudHTTP::failureText(reply, body)));
                            return;
                        }
                        const double expiresIn = json->value(QStringLiteral("expires_in")).toDouble();
                        requestInfo(accessToken, refreshToken,
                                    TRBoxComRefresher::expiryFrom(TRBoxComRefresher::now(m_environment), expiresIn));
                    });
}

void TRBoxComAuth::requestInfo(const QString& accessToken, const QString& refreshToken, std::uint64_t expires)
{
    QNetworkReply* request = m_environment.network->get(
        TRCloudHTTP::request(m_environment, m_environment.endpoints->url(TREndpoints::boxApi, QStringLiteral("/users/me")),
                             "Bearer " + accessToken.toUtf8()));
    m_signIn.follow(request, [this, accessToken, refreshToken, expires](QNetworkReply* reply, const QByteArray& body) {
        const auto json = TRCloudHTTP::object(body);
        const QString name = json ? json->value(QStringLiteral("name")).toString() : QString();
        if (TRCloudHTTP::status(reply) != 200 || name.isEmpty()) {
            m_signIn.fail(QStringLiteral("Box gave no user: %1").arg(TRCloudHTTP::failureText(reply, body)));
            return;
        }
        // The keyring entries are named after the user: the name goes first.
        const auto account = m_environment.settings->accounts()->boxCom();
        const auto named = account->setUserName(name);
        const auto kept = named.ok() ? account->setToken(accessToken) : named;
        const auto keptRefresh = kept.ok() ? account->setRefreshToken(refreshToken) : kept;
        if (!keptRefresh.ok()) {
            account->clearAccount();
            m_environment.settings->flushSettings();
            m_signIn.fail(keptRefresh.message);
            return;
        }
        account->setExpires(expires);
        account->setIsNull(false);
        m_environment.settings->flushSettings();
        m_environment.log->addActivity(QStringLiteral("Signed in to Box"), TR_LOG_ORIGIN);
        m_signIn.finish(true, QString());
    });
}
