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
#include <QPointer>

#include <cmath>

namespace {
const QString trBoxRefreshLog = QStringLiteral("Boxcom refresh");

// The refresh that runs (main thread only). It belongs to its request, not to a refresher: it
// runs to its end whoever still waits, with the environment it was started in.
struct TRBoxRunningRefresh : QObject {
    TRBoxRunningRefresh(const TRUploadEnvironment& environment, QObject* parent)
        : QObject(parent)
        , environment(environment)
    {
    }
    const TRUploadEnvironment environment;
    QList<QPointer<TRBoxComRefresher>> waiting;
};
QPointer<TRBoxRunningRefresh> trBoxRunningRefresh;
} // namespace

TRBoxComRefresher::TRBoxComRefresher(const TRUploadEnvironment& environment, TRBoxComClientSource client, QObject* parent)
    : QObject(parent)
    , m_environment(environment)
    , m_client(std::move(client))
{
}

// Gone before the answer: the refresh itself goes on, and nobody here hears of it.
TRBoxComRefresher::~TRBoxComRefresher() = default;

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
    if (trBoxRunningRefresh) {
        trBoxRunningRefresh->waiting.append(this);
        return;
    }
    lead();
}

void TRBoxComRefresher::lead()
{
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
    auto* running = new TRBoxRunningRefresh(m_environment, reply);
    running->waiting.append(this);
    trBoxRunningRefresh = running;
    connect(reply, &QNetworkReply::finished, running, [running, reply] {
        if (trBoxRunningRefresh == running)
            trBoxRunningRefresh = nullptr;
        QString reason;
        const Outcome outcome = answered(running->environment, reply, &reason);
        const QList<QPointer<TRBoxComRefresher>> waiting = std::exchange(running->waiting, {});
        reply->deleteLater();
        for (const QPointer<TRBoxComRefresher>& refresher : waiting)
            if (refresher)
                refresher->finish(outcome, reason);
    });
}

TRBoxComRefresher::Outcome TRBoxComRefresher::answered(const TRUploadEnvironment& environment, QNetworkReply* reply,
                                                       QString* reason)
{
    const QByteArray body = reply->readAll();
    const auto json = TRCloudHTTP::object(body);
    const int status = TRCloudHTTP::status(reply);
    const QString accessToken = json ? json->value(QStringLiteral("access_token")).toString() : QString();
    const QString newRefresh = json ? json->value(QStringLiteral("refresh_token")).toString() : QString();
    if (status == 200 && !accessToken.isEmpty() && !newRefresh.isEmpty()) {
        const auto account = environment.settings->accounts()->boxCom();
        const auto kept = account->setToken(accessToken);
        const auto keptRefresh = kept.ok() ? account->setRefreshToken(newRefresh) : kept;
        if (!keptRefresh.ok()) {
            environment.log->addError(trBoxRefreshLog, keptRefresh.message, std::nullopt, TR_LOG_ORIGIN);
            *reason = keptRefresh.message;
            return Outcome::Failed;
        }
        account->setExpires(expiryFrom(now(environment), json->value(QStringLiteral("expires_in")).toDouble()));
        environment.settings->flushSettings();
        environment.log->addActivity(QStringLiteral("Box.com: token refreshed"), TR_LOG_ORIGIN);
        return Outcome::Refreshed;
    }
    const QString error = json ? json->value(QStringLiteral("error")).toString() : QString();
    if (error == QLatin1String("invalid_grant") || error == QLatin1String("unauthorized_client")) {
        // Box no longer takes this sign-in: the user signs in again.
        environment.settings->accounts()->boxCom()->clearAccount();
        environment.settings->flushSettings();
        if (environment.notifications)
            environment.notifications->post(TRNotificationName::refreshSettingsView);
        const QString description = json->value(QStringLiteral("error_description")).toString();
        environment.log->addError(trBoxRefreshLog, description.isEmpty() ? QStringLiteral("Empty") : description,
                                  std::nullopt, TR_LOG_ORIGIN);
        *reason = TRBoxComTexts::signInRefused();
        return Outcome::Refused;
    }
    const QString failure = TRCloudHTTP::failureText(reply, body);
    environment.log->addError(trBoxRefreshLog, failure, std::nullopt, TR_LOG_ORIGIN);
    *reason = TRBoxComTexts::refreshFailed(failure);
    return Outcome::Failed;
}

void TRBoxComRefresher::finish(Outcome outcome, const QString& reason)
{
    if (Done done = std::exchange(m_done, {}))
        done(outcome, reason);
}
