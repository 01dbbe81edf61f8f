#include "upload/TRShortenerHandler.h"

#include "foundation/TREndpoints.h"
#include "foundation/TRLogManager.h"
#include "settings/TRSettingsManager.h"
#include "upload/TRHTTPRequest.h"
#include "upload/TRTavrilenAPI.h"
#include "upload/TRUploadEnvironment.h"

#include <QJsonObject>

TRShortenerHandler::TRShortenerHandler(const TRUploadEnvironment& environment, const QString& longURL, Success success,
                                       Failure error)
    : m_environment(environment)
    , m_longURL(longURL)
    , m_success(std::move(success))
    , m_error(std::move(error))
{
}

TRShortenerHandler::~TRShortenerHandler()
{
    endWork();
}

bool TRShortenerHandler::isShortLinkDomain(const TRUploadEnvironment& environment)
{
    const QString base = environment.settings->accounts()->s3()->baseURL().value_or(QString()).toLower();
    const QString domain = environment.endpoints->url(TREndpoints::shortLinks).host().toLower();
    return !base.isEmpty() && !domain.isEmpty() && base.contains(domain);
}

void TRShortenerHandler::setupRequest()
{
    const QString token = m_environment.settings->accounts()->tavrilen()->token().value_or(QString());
    QJsonObject parameters{{QStringLiteral("url"), m_longURL}};
    QUrl url;
    if (!token.isEmpty()) {
        url = TRTavrilenAPI::endpoint(*m_environment.endpoints, QStringLiteral("short_link/create"));
        parameters.insert(QStringLiteral("access_token"), token);
    } else {
        url = m_environment.endpoints->url(TREndpoints::shortLinks, QStringLiteral("create"));
    }
    m_request = TRHTTPRequest::make(m_environment, url);
    m_request->setMethod(QStringLiteral("POST"));
    m_request->setPostValue(QString::fromUtf8(TRTavrilenAPI::queryText(parameters)), QStringLiteral("query"));
}

void TRShortenerHandler::start()
{
    setupRequest();
    if (isShortLinkDomain(m_environment)) {
        m_timer = m_environment.scheduler->singleShot(std::chrono::seconds(1), [this] {
            m_timer = 0;
            cancelShortener();
        });
        return;
    }
    TRServerHandler::start();
    m_timer = m_environment.scheduler->singleShot(m_environment.shortenerTimeout, [this] {
        m_timer = 0;
        failed(TRError{errorDomain, TimedOut, QStringLiteral("The short-link service did not answer in time"), {}},
               true);
    });
    m_request->startWithSuccess(
        [this](TRHTTPRequest&, const QByteArray& body) { replied(body); }, {},
        [this](TRHTTPRequest&, const QByteArray&, const TRError& error) { failed(error, true); });
}

void TRShortenerHandler::cancelShortener()
{
    succeeded(m_longURL);
}

void TRShortenerHandler::replied(const QByteArray& body)
{
    TRError parseError;
    const auto reply = TRTavrilenAPI::parseReply(body, &parseError);
    if (!reply) {
        failed(parseError, true);
        return;
    }
    if (!reply->contains(QStringLiteral("result"))) {
        failed(TRError{errorDomain, NoResult, QStringLiteral("The short-link reply has no result"), {}}, true);
        return;
    }
    if (TRTavrilenAPI::succeeded(*reply)) {
        const QString shortURL = reply->value(QStringLiteral("short_url")).toString();
        if (shortURL.isEmpty()) {
            failed(TRError{errorDomain, NoResult, QStringLiteral("The short-link reply has no link"), {}}, true);
            return;
        }
        succeeded(shortURL);
        return;
    }
    failed(TRTavrilenAPI::errorWithTavrilenDictionary(*reply), true);
}

void TRShortenerHandler::endWork()
{
    if (m_timer) {
        m_environment.scheduler->cancel(m_timer);
        m_timer = 0;
    }
    if (m_request)
        m_request->cancel();
}

void TRShortenerHandler::succeeded(const QString& shortURL)
{
    endWork();
    Success success = std::exchange(m_success, {});
    m_error = {};
    if (success)
        success(m_longURL, shortURL);
    TRServerHandler::stop();
}

void TRShortenerHandler::failed(const TRError& error, bool log)
{
    if (log)
        m_environment.log->addError(error.domain, error.description, std::nullopt, TR_LOG_ORIGIN);
    endWork();
    Failure failure = std::exchange(m_error, {});
    m_success = {};
    if (failure)
        failure(m_longURL, error);
    TRServerHandler::stop();
}

void TRShortenerHandler::stop()
{
    // Whoever waits for the link goes on with the long one.
    failed(TRError{errorDomain, Cancelled, QStringLiteral("Shortening was cancelled"), {}}, false);
}

TRProgress TRShortenerHandler::currentProgress() const
{
    return isActive()
               ? TRProgress::instanceWithSingleIndeterminateAction(QStringLiteral("Shortening"), QStringLiteral("url"))
               : TRProgress::instanceWithNoProgress();
}

bool TRShortenerHandler::cancelProgress()
{
    stop();
    return true;
}
