#include "teamsharing/TRSlackAuthHandler.h"

#include "foundation/TRLogManager.h"
#include "foundation/TRNotificationCenter.h"
#include "foundation/TRStrings.h"
#include "settings/TRAccountsSettingItem.h"
#include "settings/TRSettingsManager.h"
#include "settings/accounts/TRSlackAccount.h"
#include "settings/accounts/TRZemlaServiceItem.h"
#include "teamsharing/TRZemlaErrors.h"
#include "teamsharing/TRZemlaOutlets.h"
#include "teamsharing/TRZemlaServerManager.h"

#include <QJsonDocument>
#include <QUrlQuery>

TRSlackAuthHandler::TRSlackAuthHandler(const TRZemlaEnvironment& environment)
    : TRZemlaHandler(environment)
{
}

TRSlackAuthHandler::~TRSlackAuthHandler() = default;

void TRSlackAuthHandler::start()
{
    TRZemlaHandler::start();
    TRZemlaCall call;
    call.url = serviceURL(QStringLiteral("/oauth/start"));
    call.field(QStringLiteral("service"), QStringLiteral("slack"));
    m_step1 = env().transport->post(
        call, [this](const QByteArray& body) { firstStepReplied(body); }, {},
        [this](const TRZemlaTransport::Error& error) {
            if (error.code == TRZemlaTransport::noInternet) {
                env().outlets->lostInternetConnection();
            } else {
                const QString text = TRStrings::getSystemLanguage() == 1
                                         ? QStringLiteral("Сбой соединения:\n%1").arg(error.description)
                                         : QStringLiteral("%1:\n%2").arg(TRStrings::text(QStringLiteral("TRNotification"),
                                                                                          QStringLiteral("TRConnectionFailureString")),
                                                                         error.description);
                env().outlets->showTextMessage(text);
            }
            stop();
        });
    // The tray shows the sign-in while its first step runs.
    notifyProgress();
}

void TRSlackAuthHandler::firstStepReplied(const QByteArray& body)
{
    const auto reply = parseReply(body);
    if (!reply || !isSuccess(*reply)) {
        stop();
        return;
    }
    const QJsonObject object = reply->toObject();
    m_authURL = QUrl(object.value(QStringLiteral("url")).toString());
    m_redirectURLString = object.value(QStringLiteral("redirectUrl")).toString();
    // Only a web page is opened in the browser.
    if (m_authURL.scheme() != QLatin1String("https") || m_redirectURLString.isEmpty()) {
        env().log->addError(QStringLiteral("Slack sign-in"),
                            QStringLiteral("The service gave no usable sign-in page"), std::nullopt, TR_LOG_ORIGIN);
        stop();
        return;
    }
    secondStep();
}

void TRSlackAuthHandler::secondStep()
{
    m_step1.reset();
    notifyProgress();
    std::weak_ptr<int> alive = m_alive;
    const QString expectedState = QUrlQuery(m_authURL).queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded);
    env().outlets->showSignInPage(
        m_authURL, QUrl(m_redirectURLString),
        [this, alive, expectedState](const std::optional<TRZemlaOutlets::SignInParams>& params) {
            if (alive.expired() || m_stopped)
                return;
            if (!params || !params->contains(QStringLiteral("state")) || !params->contains(QStringLiteral("code"))) {
                stop();
                return;
            }
            m_state = params->value(QStringLiteral("state"));
            m_code = params->value(QStringLiteral("code"));
            // A redirect that does not answer this sign-in's own request is not taken.
            if (!expectedState.isEmpty() && m_state != expectedState) {
                env().log->addError(QStringLiteral("Slack sign-in"),
                                    QStringLiteral("The sign-in's answer carries another state than it was given"),
                                    std::nullopt, TR_LOG_ORIGIN);
                stop();
                return;
            }
            finalStep();
        });
}

QByteArray TRSlackAuthHandler::finalBody() const
{
    const QJsonObject os{{QStringLiteral("type"), env().osType},
                         {QStringLiteral("version"), env().osVersion},
                         {QStringLiteral("locale"), env().locale}};
    const QJsonObject device{{QStringLiteral("os"), os}, {QStringLiteral("app_version"), env().appVersion}};
    const QJsonObject body{{QStringLiteral("code"), m_code}, {QStringLiteral("state"), m_state}, {QStringLiteral("device"), device}};
    return QJsonDocument(body).toJson(QJsonDocument::Indented);
}

void TRSlackAuthHandler::finalStep()
{
    TRZemlaCall call;
    call.url = serviceURL(QStringLiteral("/oauth"));
    call.jsonBody = finalBody();
    m_step3 = env().transport->post(
        call, [this](const QByteArray& body) { finalStepReplied(body); }, {},
        [this](const TRZemlaTransport::Error& error) {
            reportConnectionFailure(error);
            env().log->addError(QStringLiteral("TRZemlaTransport"), error.description, std::nullopt,
                                QStringLiteral("-[TRSlackAuthHandler connection:didFailWithError:]: 352"));
            stop();
        });
    env().outlets->startLoadingAnimation();
}

void TRSlackAuthHandler::finalStepReplied(const QByteArray& body)
{
    const auto reply = parseReply(body);
    if (!reply || !isSuccess(*reply)) {
        TRZemlaErrors::writeError(env(), reply ? reply->toObject() : QJsonObject(), false);
        stop();
        return;
    }
    const QJsonObject object = reply->toObject();
    const QJsonObject user = object.value(QStringLiteral("user")).toObject();
    const QJsonObject team = object.value(QStringLiteral("team")).toObject();
    const QString token = object.value(QStringLiteral("token")).toString();
    if (token.isEmpty()) {
        TRZemlaErrors::writeError(env(), object, false);
        stop();
        return;
    }
    auto account = std::make_shared<TRSlackAccount>(TRZemlaAccount::slackKey, env().keychain, env().icons);
    account->setUsername(user.value(QStringLiteral("name")).toString());
    account->setEmail(user.value(QStringLiteral("email")).toString());
    account->setUserSlackID(user.value(QStringLiteral("user_id")).toString());
    account->setTeamID(team.value(QStringLiteral("id")).toString());
    account->setTeamIconUrl(team.value(QStringLiteral("image_url")).toString());
    account->setTeamName(team.value(QStringLiteral("name")).toString());
    account->preapareCredentinals();
    const auto stored = account->setAccessToken(token);
    account->setIsNull(false);
    account->setCode(m_code);
    account->setState(m_state);
    account->setRealName(user.value(QStringLiteral("real_name")).toString());
    if (!stored.ok()) {
        // Without the keyring the token would be lost: the sign-in is not kept, and the user hears why.
        env().log->addError(QStringLiteral("Slack sign-in"), QStringLiteral("The token could not be stored in the keyring"),
                            std::nullopt, TR_LOG_ORIGIN);
        env().outlets->showError(QStringLiteral("Slack"), TRStrings::getSystemLanguage() == 1
                                                              ? QStringLiteral("Не удалось сохранить вход в связке ключей.")
                                                              : QStringLiteral("The sign-in could not be kept in the keyring."));
        stop();
        return;
    }
    const auto zemla = env().settings->accounts()->zemla();
    account->setIsFave(zemla->getAccountsForService(TRZemlaAccount::slackKey).empty() ? QStringLiteral("YES")
                                                                                        : QStringLiteral("NO"));
    zemla->addAccount(account, TRZemlaAccount::slackKey);
    // The account that holds the token now: the one added, or the held one that took it.
    m_account = account;
    for (const auto& held : zemla->getAccountsForService(TRZemlaAccount::slackKey))
        if (held->isEqual(*account))
            m_account = held;
    env().settings->flushSettings();
    if (manager())
        manager()->handlerChangedCredentials(*this);
    env().notifications->post(authNotification, nullptr, {{QStringLiteral("isActionSignIn"), true}});
    env().notifications->post(shareMenuNotification);
    stop();
}

void TRSlackAuthHandler::stop()
{
    if (m_stopped)
        return;
    m_stopped = true;
    m_step1.reset();
    m_step3.reset();
    if (m_success)
        m_success();
    TRZemlaHandler::stop();
}

TRZemlaProgress TRSlackAuthHandler::currentProgress() const
{
    if (!showsProgress())
        return TRZemlaProgress::noProgress();
    if (isActive() && m_step1)
        return TRZemlaProgress::indeterminate(QStringLiteral("Authenticating"), QString());
    return TRZemlaProgress::noProgress();
}
