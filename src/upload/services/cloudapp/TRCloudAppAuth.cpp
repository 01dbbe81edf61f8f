#include "upload/services/cloudapp/TRCloudAppAuth.h"

#include "foundation/TREndpoints.h"
#include "foundation/TRLogManager.h"
#include "settings/TRSettingsManager.h"
#include "upload/TRProgress.h"
#include "upload/TRUploadEnvironment.h"
#include "upload/services/TRCloudHTTP.h"
#include "upload/services/cloudapp/TRCloudAppChallenge.h"
#include "upload/services/cloudapp/TRCloudAppRequests.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

TRCloudAppAuth::TRCloudAppAuth(const TRUploadEnvironment& environment, std::function<void()> success,
                               std::function<void()> error, QObject* parent)
    : QObject(parent)
    , m_environment(environment)
    , m_success(std::move(success))
    , m_error(std::move(error))
{
    m_challenge = new TRCloudAppChallenge(m_environment.network.manager(), m_environment.endpoints->url(TREndpoints::cloudApp),
                                          TRCloudAppRequests::credentials(m_environment), this);
}

TRCloudAppAuth::~TRCloudAppAuth()
{
    stop();
}

void TRCloudAppAuth::start()
{
    stop();
    QNetworkReply* reply = m_challenge->network()->get(
        TRCloudAppRequests::jsonRequest(m_environment, m_environment.endpoints->url(TREndpoints::cloudApp, QStringLiteral("/account"))));
    m_reply = reply;
    m_challenge->watch(reply);
    connect(reply, &QNetworkReply::finished, this, &TRCloudAppAuth::finished);
}

void TRCloudAppAuth::stop()
{
    if (QNetworkReply* reply = m_reply) {
        m_reply = nullptr;
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
}

int TRCloudAppAuth::answered() const
{
    return m_challenge->answered();
}

TRProgress TRCloudAppAuth::currentProgress() const
{
    if (!isActive())
        return TRProgress::instanceWithNoProgress();
    return TRProgress::instanceWithSingleIndeterminateAction(QStringLiteral("Authenticating"), QString());
}

void TRCloudAppAuth::finished()
{
    QNetworkReply* reply = m_reply;
    if (!reply)
        return;
    const QByteArray body = reply->readAll();
    const int status = TRCloudHTTP::status(reply);
    const auto json = TRCloudHTTP::object(body);
    if (status != 200 || !json) {
        m_environment.log->addError(QStringLiteral("CloudApp sign-in"),
                                    status == 401 ? QStringLiteral("CloudApp refused the e-mail or password")
                                                  : TRCloudHTTP::failureText(reply, body),
                                    std::nullopt, TR_LOG_ORIGIN);
        end(false);
        return;
    }
    // The address as CloudApp spells it; without one the typed e-mail stays.
    if (const QString email = json->value(QStringLiteral("email")).toString(); !email.isEmpty())
        m_environment.settings->accounts()->cloudApp()->setUserName(email);
    end(true);
}

void TRCloudAppAuth::end(bool succeeded)
{
    stop();
    // The block may drop this handler.
    const std::function<void()> block = succeeded ? m_success : m_error;
    if (block)
        block();
}
