#include "upload/TRAuthentificationHandler.h"

#include "foundation/TRAnalytics.h"
#include "foundation/TREndpoints.h"
#include "foundation/TRLogManager.h"
#include "foundation/TRNotificationCenter.h"
#include "foundation/TRScheduler.h"
#include "foundation/TRStrings.h"
#include "settings/TRSettingsManager.h"
#include "settings/TRSettingsWindowLink.h"
#include "upload/TRDeviceInfo.h"
#include "upload/TRServerRequestAuthDelegate.h"
#include "upload/TRSignInNotifications.h"
#include "upload/TRTavrilenAPI.h"
#include "upload/TRUploadEnvironment.h"

namespace {
constexpr int trTavrilenService = 0;

QString trUnknownError()
{
    return TRStrings::getSystemLanguage() == 1 ? QStringLiteral("Неизвестная ошибка") : QStringLiteral("Unknown error");
}
} // namespace

TRAuthentificationHandler::TRAuthentificationHandler(const TRUploadEnvironment& environment, const QString& mail,
                                                     const QString& pass)
    : m_environment(environment)
    , m_mail(mail)
    , m_pass(pass)
{
}

TRAuthentificationHandler::~TRAuthentificationHandler() = default;

QJsonObject TRAuthentificationHandler::getDeviceObject() const
{
    return TRDeviceInfo::deviceObject(*m_environment.settings);
}

QUrl TRAuthentificationHandler::defaultAvatarURL(const TREndpoints& endpoints)
{
    return endpoints.url(TREndpoints::makerSite, QStringLiteral("/images/default_avatar.png"));
}

TRServerRequestAuthDelegate* TRAuthentificationHandler::authDelegate() const
{
    return dynamic_cast<TRServerRequestAuthDelegate*>(deleg());
}

void TRAuthentificationHandler::setupRequest()
{
    const QJsonObject query{{QStringLiteral("mail"), m_mail},
                            {QStringLiteral("pass"), m_pass},
                            {QStringLiteral("device_info"), getDeviceObject()}};
    m_request = TRHTTPRequest::make(m_environment,
                                    TRTavrilenAPI::endpoint(*m_environment.endpoints, QStringLiteral("login")));
    m_request->setMethod(QStringLiteral("POST"));
    // The request percent-encodes the field.
    m_request->setPostValue(QString::fromUtf8(TRTavrilenAPI::queryText(query)), QStringLiteral("query"));
}

void TRAuthentificationHandler::start()
{
    TRServerHandler::start();
    setupRequest();
    m_request->startWithSuccess(
        [this](TRHTTPRequest&, const QByteArray& body) { replied(body); }, {},
        [this](TRHTTPRequest&, const QByteArray&, const TRError& error) { connectionFailed(error); });
    reportProgressChanged();
}

void TRAuthentificationHandler::postFormMessage(const TRUploadEnvironment& environment, const QString& message)
{
    environment.notifications->post(TRNotificationName::sendErrorToLoginUI, nullptr,
                                    {{TRNotificationName::loginMessageKey, message}});
}

QString TRAuthentificationHandler::messageForError(const QJsonObject& answer)
{
    if (!answer.contains(QStringLiteral("error")))
        return trUnknownError();
    switch (TRTavrilenAPI::integerValue(answer.value(QStringLiteral("error")))) {
    case 406:
        return TRStrings::text(stringsTable, QStringLiteral("Reserved email"));
    case wrongCredentialsCode:
        return TRStrings::text(stringsTable, QStringLiteral("Wrong password"));
    case 10:
        return TRStrings::text(stringsTable, QStringLiteral("Corrupted"));
    default:
        return trUnknownError();
    }
}

TRKeychain::Result TRAuthentificationHandler::fillAccount(const TRUploadEnvironment& environment,
                                                          const QJsonObject& answer)
{
    const QJsonObject user = answer.value(QStringLiteral("user")).toObject();
    const QString token = answer.value(QStringLiteral("access_token")).toVariant().toString();
    if (token.isEmpty())
        return {TRKeychain::Status::Failed, {}, QStringLiteral("The answer holds no access token")};
    const auto account = environment.settings->accounts()->tavrilen();
    // The keyring files the token under the user's name: one is needed.
    QString name = user.value(QStringLiteral("name")).toVariant().toString();
    if (name.isEmpty())
        name = user.value(QStringLiteral("mail")).toVariant().toString();
    if (name.isEmpty())
        name = QStringLiteral("Tavrilen");
    // A keyring that refuses the first write leaves the account as it was.
    const auto credentials = account->credentials();
    const QString previous = credentials->isNull() ? QString() : credentials->userName().value_or(QString());
    TRKeychain::Result kept;
    if (previous.isEmpty() || previous == name) {
        kept = credentials->fileUnder(name, token);
    } else {
        // Another user was signed in: the new token replaces theirs, then moves to the new name.
        kept = account->setToken(token);
        if (kept.ok())
            kept = account->setUserName(name);
    }
    if (!kept.ok())
        return kept;
    account->setIsNull(false);
    account->setUserId(user.value(QStringLiteral("id")).toVariant().toString());
    account->setEmail(user.value(QStringLiteral("mail")).toVariant().toString());
    const QString photo = user.value(QStringLiteral("photo_url")).toString();
    if (!photo.isEmpty() && QUrl(photo) != defaultAvatarURL(*environment.endpoints))
        account->setAvatarURL(photo);
    // Saved at once: a sign-in is not lost with the process.
    environment.settings->flushSettings();
    return kept;
}

void TRAuthentificationHandler::replied(const QByteArray& body)
{
    m_request.reset();
    TRError parseError;
    const auto answer = TRTavrilenAPI::parseReply(body, &parseError);
    if (!answer) {
        if (auto* delegate = authDelegate())
            delegate->authHandler(this, QStringLiteral("Failed to deserialize answer"), -1);
        m_environment.log->addError(parseError.domain, parseError.description, std::nullopt, TR_LOG_ORIGIN);
        // The form says something went wrong rather than nothing at all.
        postFormMessage(m_environment, trUnknownError());
        finish();
        return;
    }

    if (TRTavrilenAPI::succeeded(*answer)) {
        const auto kept = fillAccount(m_environment, *answer);
        if (!kept.ok()) {
            // Not signed in after all: the usage event says why.
            if (m_environment.analytics)
                m_environment.analytics->tavrilenLoginFailed(kept.message);
            m_environment.log->addError(QStringLiteral("Tavrilen Authentication not kept"), kept.message, std::nullopt,
                                        TR_LOG_ORIGIN);
            postFormMessage(m_environment, kept.message);
            if (auto* delegate = authDelegate())
                delegate->authHandler(this, kept.message, -1);
            finish();
            return;
        }
        if (m_environment.analytics)
            m_environment.analytics->tavrilenLoginSuccess();
        m_environment.log->addActivity(QStringLiteral("Tavrilen Authentication successful"), TR_LOG_ORIGIN);
        if (auto* delegate = authDelegate())
            delegate->authHandlerGrantedToken(this);
        finish();
        m_environment.notifications->post(TRNotificationName::reloadFolders);
        m_environment.notifications->post(TRNotificationName::showOrHideLoginButtonsAtFolderUI);
        const auto preferences = m_environment.preferences;
        m_environment.scheduler->singleShot(std::chrono::milliseconds(0), [preferences] {
            if (TRSettingsWindowLink* window = preferences ? preferences() : nullptr)
                window->showAtAccountWithSelectedService(trTavrilenService);
        });
        return;
    }

    const QString message = messageForError(*answer);
    if (m_environment.analytics)
        m_environment.analytics->tavrilenLoginFailed(message);
    postFormMessage(m_environment, message);
    m_environment.log->addError(answer->value(QStringLiteral("error")).toVariant().toString(),
                                answer->value(QStringLiteral("description")).toVariant().toString(), std::nullopt,
                                TR_LOG_ORIGIN);
    const int code = int(TRTavrilenAPI::integerValue(answer->value(QStringLiteral("error"))));
    if (auto* delegate = authDelegate()) {
        if (code == wrongCredentialsCode)
            delegate->authHandlerFailedWithWrongCredentials(this);
        else
            delegate->authHandler(this, answer->value(QStringLiteral("error_description")).toVariant().toString(),
                                  code);
    }
    finish();
}

void TRAuthentificationHandler::connectionFailed(const TRError& error)
{
    m_request.reset();
    if (auto* delegate = authDelegate())
        delegate->authHandler(this, QStringLiteral("Failed to send query"), -1);
    m_environment.log->addError(error.domain, error.description, std::nullopt, TR_LOG_ORIGIN);
    postFormMessage(m_environment, TRStrings::text(stringsTable, QStringLiteral("Connection failed")));
    finish();
}

void TRAuthentificationHandler::finish()
{
    m_pass.clear();
    setActive(false);
    reportFinished();
}

void TRAuthentificationHandler::stop()
{
    m_request.reset();
    m_pass.clear();
    TRServerHandler::stop();
}

TRProgress TRAuthentificationHandler::currentProgress() const
{
    return isActive() ? TRProgress::instanceWithSingleIndeterminateAction(QStringLiteral("Authenticating"), QString())
                      : TRProgress::instanceWithNoProgress();
}
