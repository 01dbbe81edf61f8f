#include "teamsharing/TRSlackChannelLister.h"

#include "foundation/TRLogManager.h"
#include "foundation/TRNotificationCenter.h"
#include "foundation/TRScheduler.h"
#include "foundation/TRStrings.h"
#include "foundation/TRUserDefaults.h"
#include "settings/TRAccountsSettingItem.h"
#include "settings/TRSettingsManager.h"
#include "settings/accounts/TRZemlaServiceItem.h"
#include "teamsharing/TRSlackChannelCache.h"
#include "teamsharing/TRZemlaErrors.h"
#include "teamsharing/TRZemlaOutlets.h"
#include "teamsharing/TRZemlaServer.h"

#include <QJsonArray>

using namespace std::chrono_literals;

TRSlackChannelLister::TRSlackChannelLister(const TRZemlaEnvironment& environment)
    : TRZemlaHandler(environment)
{
}

TRSlackChannelLister::~TRSlackChannelLister()
{
    if (m_retry)
        env().scheduler->cancel(m_retry);
    if (m_holding)
        env().channels->release();
}

bool TRSlackChannelLister::needsProgressRefreshWhenQueued() const
{
    return env().channels->needToRefresh(env().scheduler->monotonicNow());
}

void TRSlackChannelLister::start()
{
    TRZemlaHandler::start();
    // Decided once the caller's own code has run, on the main thread.
    m_retry = env().scheduler->singleShot(0ms, [this] {
        m_retry = 0;
        decide();
    });
}

void TRSlackChannelLister::decide()
{
    if (m_stopped)
        return;
    if (!env().channels->acquire()) {
        m_retry = env().scheduler->singleShot(1s, [this] {
            m_retry = 0;
            decide();
        });
        return;
    }
    m_holding = true;
    const auto zemla = env().settings->accounts()->zemla();
    if (!zemla->isHaveAccounts()) {
        env().notifications->post(closeAnimation);
        finishHolding();
        return;
    }
    const QStringList tokens = allTokens();
    if (const auto kept = env().channels->freshTeams(tokens, env().scheduler->monotonicNow())) {
        if (m_success)
            m_success(*kept, true);
        finishHolding();
        return;
    }
    if (tokens.isEmpty()) {
        // Every account waits for a new sign-in: nothing to ask the service.
        env().notifications->post(closeAnimation);
        finishHolding();
        return;
    }
    if (showsProgress())
        env().outlets->progressChanged();
    TRZemlaCall call;
    call.url = serviceURL(QStringLiteral("/slack/channels/get"));
    call.forceMultipart = true;
    call.parts.append(tokensPart(tokens));
    m_request = env().transport->post(
        call, [this](const QByteArray& body) { replied(body); }, {},
        [this](const TRZemlaTransport::Error& error) {
            reportConnectionFailure(error);
            finishHolding();
        });
}

void TRSlackChannelLister::replied(const QByteArray& body)
{
    const auto reply = parseReply(body);
    if (!reply || !isSuccess(*reply)) {
        TRZemlaErrors::writeError(env(), reply ? reply->toObject() : QJsonObject(), false);
        if (const auto kept = env().channels->keptTeams()) {
            if (m_success)
                m_success(*kept, true);
            env().notifications->post(loadingChannels);
        }
        finishHolding();
        return;
    }
    const auto zemla = env().settings->accounts()->zemla();
    const QJsonArray elements = reply->toObject().value(QStringLiteral("accounts")).toArray();
    QList<TRSlackTeam> teams;
    bool marked = false;
    QStringList unmatched;
    for (const QJsonValue& value : elements) {
        const QJsonObject element = value.toObject();
        if (element.value(QStringLiteral("is_valid")).toBool()) {
            teams.append(TRSlackTeam::teamFromDictionary(element.value(QStringLiteral("item")).toObject(), *zemla,
                                                         [this] { env().settings->flushSettings(); }));
        } else if (refuseToken(element.value(QStringLiteral("token")).toString())) {
            marked = true;
        } else {
            // Told without the token itself: a secret never reaches the log.
            const QJsonValue token = element.value(QStringLiteral("token"));
            unmatched << (!token.isString() ? QStringLiteral("no token")
                          : token.toString().isEmpty() ? QStringLiteral("an empty token")
                                                       : QStringLiteral("a token of no usable account"));
        }
    }
    if (marked) {
        // The kept teams stay; a new lister lists the accounts that remain usable, which no
        // longer send the refused token.
        listAgain();
        return;
    }
    // An entry that names no usable account would come back the same way on every new listing:
    // it is logged, and the valid teams are the answer.
    if (!unmatched.isEmpty())
        env().log->addError(QStringLiteral("Slack channels"),
                            QStringLiteral("The listing refused entries that name no usable account (%1)")
                                .arg(unmatched.join(QStringLiteral(", "))),
                            std::nullopt, TR_LOG_ORIGIN);
    QString faveTeam;
    for (const auto& account : zemla->getAllAccounts()) {
        if (account->isFave() == QStringLiteral("YES")) {
            faveTeam = account->teamID().value_or(QString());
            break;
        }
    }
    for (qsizetype index = 1; index < teams.size() && !faveTeam.isEmpty(); ++index) {
        if (teams[index].ID == faveTeam) {
            teams.swapItemsAt(0, index);
            break;
        }
    }
    // Kept as received, but without the tokens: secrets stay in the keyring.
    QJsonObject recorded = reply->toObject();
    QJsonArray withoutTokens;
    for (const QJsonValue& value : elements) {
        QJsonObject element = value.toObject();
        element.remove(QStringLiteral("token"));
        withoutTokens.append(element);
    }
    recorded.insert(QStringLiteral("accounts"), withoutTokens);
    if (env().defaults)
        env().defaults->setValue(answerListKey, recorded.toVariantMap());
    env().channels->keep(teams, env().scheduler->monotonicNow());
    if (m_success)
        m_success(teams, false);
    env().notifications->post(loadingChannels);
    finishHolding();
}

bool TRSlackChannelLister::refuseToken(const QString& token)
{
    bool marked = false;
    const auto zemla = env().settings->accounts()->zemla();
    for (const auto& account : zemla->getAccountsForService(QStringLiteral("slack"))) {
        const auto held = account->accessToken();
        if (token.isEmpty() || !held || *held != token || account->needsSignIn())
            continue;
        const QJsonObject record{
            {QStringLiteral("statusCode"), 123},
            {QStringLiteral("error"), QStringLiteral("%1 %2").arg(TRStrings::text(QStringLiteral("Channel"), QStringLiteral("Could not access")),
                                                                  account->teamName().value_or(QString()))},
            {QStringLiteral("message"), TRStrings::text(QStringLiteral("Channel"), QStringLiteral("Please, relogin"))}};
        TRZemlaErrors::writeError(env(), record, true);
        account->setNeedsSignIn(true);
        env().notifications->post(changedAccount);
        marked = true;
    }
    return marked;
}

void TRSlackChannelLister::listAgain()
{
    TRZemlaServer* server = dynamic_cast<TRZemlaServer*>(manager());
    auto next = std::make_shared<TRSlackChannelLister>(env());
    next->setSuccess(m_success);
    finishHolding();
    if (server)
        server->queueHandler(next);
}

void TRSlackChannelLister::finishHolding()
{
    if (m_holding) {
        m_holding = false;
        env().channels->release();
    }
    stop();
}

void TRSlackChannelLister::stop()
{
    if (m_stopped)
        return;
    m_stopped = true;
    if (m_retry) {
        env().scheduler->cancel(m_retry);
        m_retry = 0;
    }
    m_request.reset();
    if (m_holding) {
        m_holding = false;
        env().channels->release();
    }
    TRZemlaHandler::stop();
}
