#include "upload/services/yandexdisk/TRYandexDiskSignIn.h"

#include "foundation/TREndpoints.h"
#include "foundation/TRLogManager.h"
#include "settings/TRSettingsManager.h"
#include "upload/TRUploadEnvironment.h"
#include "upload/services/TRCloudHTTP.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUuid>

namespace {
const QString trYandexSignInLog = QStringLiteral("Yandex Rest API");
} // namespace

TRYandexDiskSignIn::TRYandexDiskSignIn(const TRUploadEnvironment& environment, std::unique_ptr<TROAuthSheet> sheet,
                                       const QString& clientId, QObject* parent)
    : QObject(parent)
    , m_environment(environment)
    , m_clientId(clientId)
    , m_signIn(environment, trYandexSignInLog)
{
    m_signIn.setSheet(std::move(sheet));
}

TRYandexDiskSignIn::~TRYandexDiskSignIn() = default;

QUrl TRYandexDiskSignIn::authorizationURL(const QString& state) const
{
    return TRCloudHTTP::withQuery(m_environment.endpoints->url(TREndpoints::yandexAuth, QStringLiteral("/authorize")),
                                  {{QStringLiteral("response_type"), QStringLiteral("token")},
                                   {QStringLiteral("client_id"), m_clientId},
                                   {QStringLiteral("state"), state}});
}

void TRYandexDiskSignIn::start(QWindow* window, Done done)
{
    m_signIn.begin(std::move(done));
    TROAuthSheet* sheet = m_signIn.sheet();
    if (!sheet) {
        m_signIn.finish(false, TRBrowserSignIn::noSheetText);
        return;
    }
    const QString state = m_signIn.setState(QUuid::createUuid().toString(QUuid::WithoutBraces));
    sheet->setSchemeToCatch(scheme);
    sheet->setUseFragmentInsteadOfQuery(true);
    sheet->loadURL(authorizationURL(state));
    m_signIn.show(window, [this](const TRBrowserSignIn::Params& params) { caught(params); });
}

void TRYandexDiskSignIn::caught(const TRBrowserSignIn::Params& params)
{
    if (!m_signIn.takeState(params.value(QStringLiteral("state")))) {
        // Not the page this sign-in opened: its token is not taken.
        m_signIn.fail(TRBrowserSignIn::otherStateText);
        return;
    }
    const QString token = params.value(QStringLiteral("access_token"));
    if (token.isEmpty()) {
        // The parameters' names only: a value may be a secret.
        m_signIn.fail(QStringLiteral("No token provided in parameters: %1")
                          .arg(params.value(QStringLiteral("error"), params.keys().join(QStringLiteral(", ")))));
        return;
    }
    requestInfo(token);
}

void TRYandexDiskSignIn::requestInfo(const QString& token)
{
    const QUrl url = TRCloudHTTP::withQuery(m_environment.endpoints->url(TREndpoints::yandexLogin, QStringLiteral("/info")),
                                            {{QStringLiteral("format"), QStringLiteral("json")}});
    QNetworkReply* request
        = m_environment.network->get(TRCloudHTTP::request(m_environment, url, "OAuth " + token.toUtf8()));
    m_signIn.follow(request, [this, token](QNetworkReply* reply, const QByteArray& body) {
        const auto json = TRCloudHTTP::object(body);
        const QString login = json ? json->value(QStringLiteral("login")).toString() : QString();
        if (TRCloudHTTP::status(reply) != 200 || login.isEmpty()) {
            m_signIn.fail(QStringLiteral("No login provided: %1").arg(TRCloudHTTP::failureText(reply, body)));
            return;
        }
        const auto account = m_environment.settings->accounts()->yandexDisk();
        account->setIsNull(false);
        const auto named = account->setUserName(login);
        const auto kept = account->setAccessToken(token);
        if (!named.ok() || !kept.ok()) {
            const QString reason = !kept.ok() ? kept.message : named.message;
            m_environment.log->addError(trYandexSignInLog, reason, std::nullopt, TR_LOG_ORIGIN);
            account->clearAccount();
            m_signIn.finish(false, reason);
            return;
        }
        account->setPath(QStringLiteral("/"));
        m_environment.settings->flushSettings();
        m_environment.log->addActivity(QStringLiteral("Signed in to Yandex Disk"), TR_LOG_ORIGIN);
        m_signIn.finish(true, QString());
    });
}
