#include "upload/services/box/TRBoxComRefresher.h"

#include "foundation/TREndpoints.h"
#include "foundation/TRLogManager.h"
#include "foundation/TRNotificationCenter.h"
#include "foundation/TRScheduler.h"
#include "settings/TRSettingsManager.h"
#include "upload/TRUploadEnvironment.h"
#include "upload/services/TRCloudHTTP.h"
#include "upload/services/box/TRBoxComTexts.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <cmath>

namespace {
const QString trBoxRefreshLog = QStringLiteral("Boxcom refresh");
// The refresh that runs, and the refreshers waiting for its outcome (main thread only).
QPointer<TRBoxComRefresher> trBoxRefreshLeader;
QList<QPointer<TRBoxComRefresher>> trBoxRefreshFollowers;
} // namespace

TRBoxComRefresher::TRBoxComRefresher(const TRUploadEnvironment& environment, TRBoxComClientSource client, QObject* parent)
    : QObject(parent)
    , m_environment(environment)
    , m_client(std::move(client))
{
}

TRBoxComRefresher::~TRBoxComRefresher()
{
    m_done = {};
    if (trBoxRefreshLeader != this)
        return;
    trBoxRefreshLeader = nullptr;
    // Gone before its answer: the first one still waiting takes the request over (Box may
    // already have traded the token it carries).
    QPointer<TRBoxComRefresher> next;
    while (!next && !trBoxRefreshFollowers.isEmpty())
        next = trBoxRefreshFollowers.takeFirst();
    if (QNetworkReply* reply = m_reply.data()) {
        reply->disconnect(this);
        if (next) {
            next->adopt(reply);
            return;
        }
        reply->abort();
        reply->deleteLater();
    } else if (next) {
        next->lead();
    }
}

std::uint64_t TRBoxComRefresher::expiryFrom(double nowSeconds, double expiresIn)
{
    const double expiry = std::floor(nowSeconds + expiresIn - 60.0);
    return expiry > 0 ? std::uint64_t(expiry) : 0;
}

double TRBoxComRefresher::now(const TRUploadEnvironment& environment)
{
    return double(environment.scheduler->now().toMSecsSinceEpoch()) / 1000.0;
}

bool TRBoxComRefresher::accountTokenDue(const TRUploadEnvironment& environment)
{
    return isDue(now(environment), environment.settings->accounts()->boxCom()->expires());
}

void TRBoxComRefresher::refresh(Done done)
{
    m_done = std::move(done);
    const auto account = m_environment.settings->accounts()->boxCom();
    const std::optional<QString> refreshToken = account->isNull() ? std::nullopt : account->refreshToken();
    if (!refreshToken || refreshToken->isEmpty()) {
        finish(Outcome::Failed, TRBoxComTexts::notSignedIn());
        return;
    }
    if (trBoxRefreshLeader && trBoxRefreshLeader != this) {
        trBoxRefreshFollowers.append(this);
        return;
    }
    lead();
}

void TRBoxComRefresher::lead()
{
    trBoxRefreshLeader = this;
    const auto account = m_environment.settings->accounts()->boxCom();
    const QString refreshToken = account->refreshToken().value_or(QString());
    const TRBoxComClient client = m_client ? m_client() : TRBoxComClient{};
    QNetworkRequest request = TRCloudHTTP::request(
        m_environment, m_environment.endpoints->url(TREndpoints::boxToken, QStringLiteral("/token")));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    // Every value escaped: a token may hold any character.
    const QString form = TRCloudHTTP::formText({{QStringLiteral("grant_type"), QStringLiteral("refresh_token")},
                                                {QStringLiteral("refresh_token"), refreshToken},
                                                {QStringLiteral("client_id"), client.id},
                                                {QStringLiteral("client_secret"), client.secret}});
    QNetworkReply* reply = m_environment.network->post(request, form.toUtf8());
    m_reply = reply;
    adopt(reply);
}

void TRBoxComRefresher::adopt(QNetworkReply* reply)
{
    trBoxRefreshLeader = this;
    m_reply = reply;
    connect(reply, &QNetworkReply::finished, this, [this, reply] { answered(reply); });
}

void TRBoxComRefresher::answered(QNetworkReply* reply)
{
    reply->deleteLater();
    m_reply = nullptr;
    const QByteArray body = reply->readAll();
    const auto json = TRCloudHTTP::object(body);
    const int status = TRCloudHTTP::status(reply);
    const QString accessToken = json ? json->value(QStringLiteral("access_token")).toString() : QString();
    const QString newRefresh = json ? json->value(QStringLiteral("refresh_token")).toString() : QString();
    if (status == 200 && !accessToken.isEmpty() && !newRefresh.isEmpty()) {
        const auto account = m_environment.settings->accounts()->boxCom();
        const auto kept = account->setToken(accessToken);
        const auto keptRefresh = kept.ok() ? account->setRefreshToken(newRefresh) : kept;
        if (!keptRefresh.ok()) {
            m_environment.log->addError(trBoxRefreshLog, keptRefresh.message, std::nullopt, TR_LOG_ORIGIN);
            finishAll(Outcome::Failed, keptRefresh.message);
            return;
        }
        account->setExpires(
            expiryFrom(now(m_environment), json->value(QStringLiteral("expires_in")).toDouble()));
        m_environment.settings->flushSettings();
        m_environment.log->addActivity(QStringLiteral("Box.com: token refreshed"), TR_LOG_ORIGIN);
        finishAll(Outcome::Refreshed, QString());
        return;
    }
    const QString error = json ? json->value(QStringLiteral("error")).toString() : QString();
    if (error == QLatin1String("invalid_grant") || error == QLatin1String("unauthorized_client")) {
        // Box no longer takes this sign-in: the user signs in again.
        m_environment.settings->accounts()->boxCom()->clearAccount();
        m_environment.settings->flushSettings();
        if (m_environment.notifications)
            m_environment.notifications->post(TRNotificationName::refreshSettingsView);
        const QString description = json->value(QStringLiteral("error_description")).toString();
        m_environment.log->addError(trBoxRefreshLog, description.isEmpty() ? QStringLiteral("Empty") : description,
                                    std::nullopt, TR_LOG_ORIGIN);
        finishAll(Outcome::Refused, TRBoxComTexts::signInRefused());
        return;
    }
    const QString reason = TRCloudHTTP::failureText(reply, body);
    m_environment.log->addError(trBoxRefreshLog, reason, std::nullopt, TR_LOG_ORIGIN);
    finishAll(Outcome::Failed, TRBoxComTexts::refreshFailed(reason));
}

void TRBoxComRefresher::finishAll(Outcome outcome, const QString& reason)
{
    trBoxRefreshLeader = nullptr;
    const QList<QPointer<TRBoxComRefresher>> followers = std::exchange(trBoxRefreshFollowers, {});
    finish(outcome, reason);
    for (const QPointer<TRBoxComRefresher>& follower : followers)
        if (follower)
            follower->finish(outcome, reason);
}

void TRBoxComRefresher::finish(Outcome outcome, const QString& reason)
{
    if (Done done = std::exchange(m_done, {}))
        done(outcome, reason);
}
