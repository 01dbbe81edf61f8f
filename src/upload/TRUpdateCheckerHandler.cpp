#include "upload/TRUpdateCheckerHandler.h"

#include "foundation/StringHelpers.h"
#include "foundation/TREndpoints.h"
#include "foundation/TRLogManager.h"
#include "settings/TRSettingsManager.h"
#include "upload/TRTavrilenAPI.h"
#include "upload/TRUploadEnvironment.h"

TRUpdateCheckerHandler::TRUpdateCheckerHandler(const TRUploadEnvironment& environment)
    : m_environment(environment)
{
}

TRUpdateCheckerHandler::~TRUpdateCheckerHandler() = default;

void TRUpdateCheckerHandler::start()
{
    TRServerHandler::start();
    m_request = TRHTTPRequest::make(
        m_environment,
        m_environment.endpoints->url(TREndpoints::makerSite, QStringLiteral("/static/macupdate/update.json")));
    m_request->setValue(QStringLiteral("application/x-www-form-urlencoded"), QStringLiteral("content-type"));
    m_request->startWithSuccess([this](TRHTTPRequest&, const QByteArray& body) { replied(body); }, {},
                                [this](TRHTTPRequest&, const QByteArray&, const TRError& error) {
                                    m_environment.log->addError(error.domain, error.description, std::nullopt,
                                                                TR_LOG_ORIGIN);
                                    stop();
                                });
}

void TRUpdateCheckerHandler::replied(const QByteArray& body)
{
    TRError parseError;
    const auto answer = TRTavrilenAPI::parseReply(body, &parseError);
    if (!answer) {
        m_environment.log->addError(parseError.domain, parseError.description, std::nullopt, TR_LOG_ORIGIN);
    } else if (!TRTavrilenAPI::succeeded(*answer)) {
        m_environment.log->addError(answer->value(QStringLiteral("error")).toVariant().toString(),
                                    answer->value(QStringLiteral("description")).toVariant().toString(), std::nullopt,
                                    TR_LOG_ORIGIN);
    } else if (m_delegate) {
        const QJsonObject last = answer->value(QStringLiteral("last")).toObject();
        const QString number = last.value(QStringLiteral("number")).toVariant().toString();
        if (TRString::isVersionLess(m_environment.settings->currentVersion(), number))
            m_delegate->updateCheckerNeedUpdateTo(number, QUrl(last.value(QStringLiteral("url")).toString()),
                                                  QUrl(last.value(QStringLiteral("info")).toString()));
        else
            m_delegate->updateCheckerLatestVersion();
    }
    stop();
}

void TRUpdateCheckerHandler::stop()
{
    m_request.reset();
    TRServerHandler::stop();
}

TRProgress TRUpdateCheckerHandler::currentProgress() const
{
    return isActive() ? TRProgress::instanceWithSingleIndeterminateAction(QStringLiteral("Processing"),
                                                                          QStringLiteral("request"))
                      : TRProgress::instanceWithNoProgress();
}
