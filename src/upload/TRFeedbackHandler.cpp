#include "upload/TRFeedbackHandler.h"

#include "foundation/TRLogManager.h"
#include "foundation/TRServiceCatalogue.h"
#include "foundation/TRStrings.h"
#include "settings/TRSettingsManager.h"
#include "upload/TRFeedbackDelegate.h"
#include "upload/TRTavrilenAPI.h"
#include "upload/TRUploadEnvironment.h"
#include "upload/TRUploadNotices.h"

#include <QJsonDocument>
#include <QRegularExpression>

#include <functional>
#include <utility>

namespace {
const QString trFeedbackTable = QStringLiteral("TRNotification");

} // namespace

TRFeedbackHandler::TRFeedbackHandler(const TRUploadEnvironment& environment, const QString& message,
                                     const QString& email, bool withLogs)
    : m_environment(environment)
    , m_message(message)
    , m_email(email)
    , m_logsEnabled(withLogs)
{
}

TRFeedbackHandler::~TRFeedbackHandler() = default;

QStringList TRFeedbackHandler::authorizedServices() const
{
    QStringList names;
    // In the order support reads them.
    for (const TRServiceEntry* service : TRServiceCatalogue::inOrder(&TRServiceEntry::feedbackSlot))
        if (m_environment.settings->isServiceConfigured(unsigned(service->number)))
            names << QString::fromLatin1(service->feedbackLabel);
    return names;
}

QJsonArray TRFeedbackHandler::scrubbed(const QJsonArray& entries) const
{
    // A web address's query is where signed addresses carry their signature.
    static const QRegularExpression query(QStringLiteral("(\\b[A-Za-z][A-Za-z0-9+.-]*://[^\\s\"'?#]*)\\?[^\\s\"'#]*"));
    const auto account = m_environment.settings->accounts()->tavrilen();
    const std::optional<QString> token = account->isNull() ? std::nullopt : account->token();
    QByteArray text = QJsonDocument(entries).toJson(QJsonDocument::Compact);
    QString scrubbedText = QString::fromUtf8(text).replace(query, QStringLiteral("\\1?…"));
    // A token, secret or password written as "name=value" or "name: value", and a bearer
    // token, whoever wrote it (the value stops before a quote, so the JSON stays whole).
    static const QRegularExpression named(
        QStringLiteral("\\b([A-Za-z_]*(?:token|secret|password|passwd)[A-Za-z_]*)(\\s*[=:]\\s*)[^\\s\"'&,;\\\\]+"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression bearer(QStringLiteral("\\b(Bearer|OAuth)\\s+[^\\s\"'\\\\]+"),
                                           QRegularExpression::CaseInsensitiveOption);
    scrubbedText.replace(named, QStringLiteral("\\1\\2…")).replace(bearer, QStringLiteral("\\1 …"));
    if (token && !token->isEmpty()) {
        scrubbedText.replace(*token, QStringLiteral("…"));
        scrubbedText.replace(QString::fromLatin1(QUrl::toPercentEncoding(*token)), QStringLiteral("…"));
    }
    return QJsonDocument::fromJson(scrubbedText.toUtf8()).array();
}

QJsonObject TRFeedbackHandler::scrubbedSettings(const QJsonObject& settings) const
{
    static const QRegularExpression secretName(QStringLiteral("token|secret|password|passwd"),
                                               QRegularExpression::CaseInsensitiveOption);
    std::function<QJsonValue(const QJsonValue&)> clean = [&](const QJsonValue& value) -> QJsonValue {
        if (value.isObject()) {
            QJsonObject object;
            const QJsonObject source = value.toObject();
            for (auto it = source.begin(); it != source.end(); ++it)
                if (!secretName.match(it.key()).hasMatch())
                    object.insert(it.key(), clean(it.value()));
            return object;
        }
        if (value.isArray()) {
            QJsonArray array;
            for (const QJsonValue& element : value.toArray())
                array.append(clean(element));
            return array;
        }
        return value;
    };
    // The texts lose their addresses' queries and any token they name, in one pass.
    return scrubbed(QJsonArray{clean(settings)}).at(0).toObject();
}

QJsonObject TRFeedbackHandler::setupRequest() const
{
    QJsonObject query{{QStringLiteral("message"), m_message}, {QStringLiteral("email"), m_email}};
    // Only the "no account" mark goes along: the token itself would be readable by whoever
    // reads the message.
    if (m_environment.settings->accounts()->tavrilen()->isNull())
        query.insert(QStringLiteral("access_token"), 0);
    query.insert(QStringLiteral("authorized_in"), QJsonArray::fromStringList(authorizedServices()));
    query.insert(QStringLiteral("device"), m_environment.settings->deviceObject());
    query.insert(QStringLiteral("settings"),
                 scrubbedSettings(m_environment.settings->settingsFileObject().value_or(QJsonObject())));
    if (m_logsEnabled) {
        query.insert(QStringLiteral("activity"), scrubbed(m_environment.log->activityLog()));
        query.insert(QStringLiteral("error"), scrubbed(m_environment.log->errorLog()));
    }
    return query;
}

void TRFeedbackHandler::start()
{
    TRServerHandler::start();
    m_request = TRHTTPRequest::make(m_environment,
                                    TRTavrilenAPI::endpoint(*m_environment.endpoints, QStringLiteral("feedback")));
    m_request->setValue(QStringLiteral("application/x-www-form-urlencoded"), QStringLiteral("content-type"));
    m_request->setPostValue(QString::fromUtf8(TRTavrilenAPI::queryText(setupRequest())), QStringLiteral("query"));
    m_request->startWithSuccess([this](TRHTTPRequest&, const QByteArray& body) { replied(body); }, {},
                                [this](TRHTTPRequest&, const QByteArray&, const TRError& error) { failed(error); });
    reportProgressChanged();
}

void TRFeedbackHandler::tell(bool sent)
{
    if (m_delegate)
        m_delegate->feedbackSent(sent);
}

void TRFeedbackHandler::replied(const QByteArray& body)
{
    m_request.reset();
    const auto reply = TRTavrilenAPI::parseReply(body);
    TRUploadNotices* notices = m_environment.notices ? m_environment.notices() : nullptr;
    const bool russian = TRStrings::getSystemLanguage() == 1;
    if (reply && TRTavrilenAPI::succeeded(*reply)) {
        if (notices)
            notices->showTextMessage(
                russian ? QStringLiteral("Спасибо за ваш отзыв")
                        : TRStrings::text(trFeedbackTable, QStringLiteral("TRThanksForFeedbackString")));
        tell(true);
    } else {
        // The form keeps the message; the user learns why nothing more happens.
        if (notices)
            notices->showTextMessage(russian
                                         ? QStringLiteral("Произошла ошибка при отправке отзыва")
                                         : TRStrings::text(trFeedbackTable, QStringLiteral("TRFeedbackErrorString")));
        tell(false);
    }
    TRServerHandler::stop();
}

void TRFeedbackHandler::failed(const TRError& error)
{
    m_request.reset();
    if (TRUploadNotices* notices = m_environment.notices ? m_environment.notices() : nullptr)
        notices->showTextMessage(TRStrings::getSystemLanguage() == 1
                                     ? QStringLiteral("Произошла ошибка при отправке отзыва")
                                     : TRStrings::text(trFeedbackTable, QStringLiteral("TRFeedbackErrorString")));
    m_environment.log->addError(error.domain, error.description, std::nullopt, TR_LOG_ORIGIN);
    tell(false);
    TRServerHandler::stop();
}

void TRFeedbackHandler::stop()
{
    m_request.reset();
    TRServerHandler::stop();
}

TRProgress TRFeedbackHandler::currentProgress() const
{
    if (!isActive())
        return TRProgress::instanceWithNoProgress();
    return TRProgress::instanceWithSingleIndeterminateAction(QStringLiteral("Processing"), QStringLiteral("request"));
}
