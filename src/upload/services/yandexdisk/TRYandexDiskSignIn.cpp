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
    , m_sheet(std::move(sheet))
    , m_clientId(clientId)
{
}

TRYandexDiskSignIn::~TRYandexDiskSignIn()
{
    m_done = {};
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
    if (m_sheet)
        m_sheet->hide();
}

QUrl TRYandexDiskSignIn::authorizationURL(const QString& state) const
{
    return TRCloudHTTP::withQuery(m_environment.endpoints->url(TREndpoints::yandexAuth, QStringLiteral("/authorize")),
                                  {{QStringLiteral("response_type"), QStringLiteral("token")},
                                   {QStringLiteral("client_id"), m_clientId},
                                   {QStringLiteral("state"), state}});
}

void TRYandexDiskSignIn::start(QWindow* window, Done done)
{
    m_done = std::move(done);
    if (!m_sheet) {
        finish(false, QStringLiteral("No sign-in window"));
        return;
    }
    m_state = QUuid::createUuid().toString(QUuid::WithoutBraces);
    m_sheet->setSchemeToCatch(scheme);
    m_sheet->setUseFragmentInsteadOfQuery(true);
    m_sheet->loadURL(authorizationURL(m_state));
    m_sheet->showForWindow(window, [this](const std::optional<TROAuthSheet::Params>& params) {
        QMetaObject::invokeMethod(this, [this, params] { caught(params); }, Qt::QueuedConnection);
    });
}

void TRYandexDiskSignIn::caught(const std::optional<TROAuthSheet::Params>& params)
{
    if (!params) {
        finish(false, QString());
        return;
    }
    const QString state = std::exchange(m_state, QString());
    if (state.isEmpty() || params->value(QStringLiteral("state")) != state) {
        // Not the page this sign-in opened: its token is not taken.
        m_environment.log->addError(trYandexSignInLog, QStringLiteral("The sign-in came back with another state"),
                                    std::nullopt, TR_LOG_ORIGIN);
        finish(false, QStringLiteral("The sign-in came back with another state"));
        return;
    }
    const QString token = params->value(QStringLiteral("access_token"));
    if (token.isEmpty()) {
        // The parameters' names only: a value may be a secret.
        const QString reason = QStringLiteral("No token provided in parameters: %1")
                                   .arg(params->value(QStringLiteral("error"), params->keys().join(QStringLiteral(", "))));
        m_environment.log->addError(trYandexSignInLog, reason, std::nullopt, TR_LOG_ORIGIN);
        finish(false, reason);
        return;
    }
    requestInfo(token);
}

void TRYandexDiskSignIn::requestInfo(const QString& token)
{
    const QUrl url = TRCloudHTTP::withQuery(m_environment.endpoints->url(TREndpoints::yandexLogin, QStringLiteral("/info")),
                                            {{QStringLiteral("format"), QStringLiteral("json")}});
    QNetworkReply* reply
        = m_environment.network->get(TRCloudHTTP::request(m_environment, url, "OAuth " + token.toUtf8()));
    m_reply = reply;
    connect(reply, &QNetworkReply::finished, this, [this, reply, token] {
        reply->deleteLater();
        const QByteArray body = reply->readAll();
        const auto json = TRCloudHTTP::object(body);
        const QString login = json ? json->value(QStringLiteral("login")).toString() : QString();
        if (TRCloudHTTP::status(reply) != 200 || login.isEmpty()) {
            const QString reason = QStringLiteral("No login provided: %1").arg(TRCloudHTTP::failureText(reply, body));
            m_environment.log->addError(trYandexSignInLog, reason, std::nullopt, TR_LOG_ORIGIN);
            finish(false, reason);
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
            finish(false, reason);
            return;
        }
        account->setPath(QStringLiteral("/"));
        m_environment.settings->flushSettings();
        m_environment.log->addActivity(QStringLiteral("Signed in to Yandex Disk"), TR_LOG_ORIGIN);
        finish(true, QString());
    });
}

void TRYandexDiskSignIn::finish(bool signedIn, const QString& error)
{
    if (Done done = std::exchange(m_done, {}))
        done(signedIn, error);
}
