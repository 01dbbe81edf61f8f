/*
 * Sends one registration request and turns its outcome into a message for the login form, a text
 * in the notification window where there is one, and the end of the handler. start() has
 * setupRegisterRequest() build the request, marks the handler active and sends it; the answer then
 * comes back to replied() or connectionFailed(). Both of these finish through stop(), which drops
 * the request, clears the password and lets the base class report to the queue. A handler
 * therefore serves a single attempt, and trying again takes a new one.
 */
#include "upload/TRRegisterAccount.h"

#include "foundation/TRLogManager.h"
#include "foundation/TRNotificationCenter.h"
#include "foundation/TRStrings.h"
#include "upload/TRAuthentificationHandler.h"
#include "upload/TRSignInNotifications.h"
#include "upload/TRTavrilenAPI.h"
#include "upload/TRUploadEnvironment.h"
#include "upload/TRUploadNotices.h"

TRRegisterAccount::TRRegisterAccount(const TRUploadEnvironment& environment, const QString& email,
                                     const QString& password, const QString& userName)
    : m_environment(environment)
    , m_email(email)
    , m_password(password)
    , m_userName(userName)
{
}

TRRegisterAccount::~TRRegisterAccount() = default;

// Returns false when a field is empty, and m_request then stays unset, so start() must not go on
// to send.
bool TRRegisterAccount::setupRegisterRequest()
{
    if (m_email.isEmpty() || m_password.isEmpty() || m_userName.isEmpty())
        return false;
    // The three fields travel as one JSON text inside a single form field named "query", not as
    // three form fields.
    const QJsonObject query{
        {QStringLiteral("mail"), m_email}, {QStringLiteral("pass"), m_password}, {QStringLiteral("name"), m_userName}};
    m_request = TRHTTPRequest::make(m_environment,
                                    TRTavrilenAPI::endpoint(*m_environment.endpoints, QStringLiteral("register")));
    m_request->setMethod(QStringLiteral("POST"));
    m_request->setValue(QStringLiteral("application/x-www-form-urlencoded"), QStringLiteral("content-type"));
    m_request->setPostValue(QString::fromUtf8(TRTavrilenAPI::queryText(query)), QStringLiteral("query"));
    return true;
}

void TRRegisterAccount::start()
{
    if (!setupRegisterRequest()) {
        // Nothing can be sent: it ends as failed rather than wait in the queue unseen.
        m_environment.log->addError(QStringLiteral("Registration not sent"),
                                    QStringLiteral("The user name, the e-mail or the password is empty"), std::nullopt,
                                    TR_LOG_ORIGIN);
        TRAuthentificationHandler::postFormMessage(
            m_environment, TRStrings::text(TRAuthentificationHandler::stringsTable, QStringLiteral("Not filled")));
        TRServerHandler::stop();
        return;
    }
    // The base start comes before the send: if an answer ended the handler during the send, a base
    // start after it would mark the finished handler active again.
    TRServerHandler::start();
    m_request->startWithSuccess(
        [this](TRHTTPRequest&, const QByteArray& body) { replied(body); }, {},
        [this](TRHTTPRequest&, const QByteArray&, const TRError& error) { connectionFailed(error); });
    reportProgressChanged();
}

// Shows the second text when the system language is 1 and the first otherwise. Without a notices
// provider, or when it returns null, nothing is shown.
void TRRegisterAccount::notify(const QString& english, const QString& russian)
{
    if (TRUploadNotices* notices = m_environment.notices ? m_environment.notices() : nullptr)
        notices->showTextMessage(TRStrings::getSystemLanguage() == 1 ? russian : english);
}

void TRRegisterAccount::replied(const QByteArray& body)
{
    m_request.reset();
    // A reply that can't be parsed is treated as an empty object and takes the same path as any
    // other answer.
    const auto answer = TRTavrilenAPI::parseReply(body).value_or(QJsonObject());
    // A nonzero "result" means the account was created; zero leads on to the "error" code.
    if (TRTavrilenAPI::integerValue(answer.value(QStringLiteral("result"))) != 0) {
        m_environment.notifications->post(
            TRNotificationName::sendSuccessToLoginUI, nullptr,
            {{TRNotificationName::loginMessageKey,
              TRStrings::text(TRAuthentificationHandler::stringsTable, QStringLiteral("SuccessfulRegistration"))}});
        m_environment.notifications->post(TRNotificationName::userRegisteredTavrilen);
        const QString registered
            = QStringLiteral("Succesfull registered.\nWe have sended the mail to verify your account.");
        notify(registered, registered);
        stop();
        return;
    }

    // The code selects two separate texts, one for the form and one for the notification window.
    // Code 414 sets both, while code 10 sets just the form's text and opens no window message.
    const qint64 code = TRTavrilenAPI::integerValue(answer.value(QStringLiteral("error")));
    QString message;
    if (code == emailInUseCode)
        message = TRStrings::text(TRAuthentificationHandler::stringsTable, QStringLiteral("Email in use"));
    else if (code == 10)
        message = TRStrings::text(TRAuthentificationHandler::stringsTable, QStringLiteral("Corrupted"));
    else
        message = TRStrings::getSystemLanguage() == 1
                      ? QStringLiteral("Неизвестная ошибка, пожалуйста, отправьте отзыв.")
                      : QStringLiteral("Unknown error, please, send feedback.");
    TRAuthentificationHandler::postFormMessage(m_environment, message);
    if (code == invalidDataCode)
        notify(QStringLiteral("Register failed: please enter valid data"),
               QStringLiteral("Не удалось создать аккаунт: проверьте введенные данные"));
    else if (code == emailInUseCode)
        notify(QStringLiteral("Failed to register accound.\nEmail is already in use!"),
               QStringLiteral("Не удалось создать аккаунт.\nУказанная почта занята!"));
    stop();
}

void TRRegisterAccount::connectionFailed(const TRError& error)
{
    m_request.reset();
    m_environment.log->addError(error.domain, error.description, std::nullopt, TR_LOG_ORIGIN);
    // The form tells the user; the log alone would leave the button doing nothing.
    TRAuthentificationHandler::postFormMessage(
        m_environment, TRStrings::text(TRAuthentificationHandler::stringsTable, QStringLiteral("Connection failed")));
    stop();
}

// Serves both as the normal end after an answer and as a cancel from the queue. The base call
// comes last because it reports the handler finished, and the queue then lets go of it.
void TRRegisterAccount::stop()
{
    m_request.reset();
    m_password.clear();
    TRServerHandler::stop();
}

// Counts as one request of unknown length while active; once stop() has cleared the active flag it
// adds nothing to the queue's total.
TRProgress TRRegisterAccount::currentProgress() const
{
    return isActive() ? TRProgress::instanceWithSingleIndeterminateAction(QStringLiteral("Processing"),
                                                                          QStringLiteral("request"))
                      : TRProgress::instanceWithNoProgress();
}
