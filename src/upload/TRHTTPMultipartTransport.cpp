#include "upload/TRHTTPMultipartTransport.h"

#include "upload/TRTavrilenAPI.h"
#include "upload/TRUploadEnvironment.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

std::optional<QByteArray> TRMultipartTransport::PartResponse::etag() const
{
    for (const auto& header : headers)
        if (header.first.compare("ETag", Qt::CaseInsensitive) == 0)
            return header.second;
    return std::nullopt;
}

TRHTTPMultipartTransport::TRHTTPMultipartTransport(const TRUploadEnvironment& environment)
    : m_environment(environment)
{
}

TRHTTPMultipartTransport::~TRHTTPMultipartTransport()
{
    cancelStep();
    cancelPart();
}

void TRHTTPMultipartTransport::sendStep(const QString& path, const QJsonObject& parameters,
                                        const std::optional<Preview>& preview, StepReply reply, Failure failure)
{
    cancelStep();
    m_step = TRHTTPRequest::make(m_environment, TRTavrilenAPI::endpoint(*m_environment.endpoints, path));
    m_step->setPostValue(QString::fromUtf8(TRTavrilenAPI::queryText(parameters)), QStringLiteral("query"));
    if (preview)
        m_step->setPostDataWithMime(preview->data, QStringLiteral("preview"), preview->mime);
    // The request goes once its block has run: the block may send the next step.
    m_step->startWithSuccess(
        [this, reply = std::move(reply)](TRHTTPRequest& request, const QByteArray& body) {
            TRHTTPRequestPtr done = m_step.get() == &request ? std::move(m_step) : nullptr;
            reply(body);
        },
        {},
        [this, failure = std::move(failure)](TRHTTPRequest& request, const QByteArray&, const TRError& error) {
            TRHTTPRequestPtr done = m_step.get() == &request ? std::move(m_step) : nullptr;
            failure(error);
        });
}

void TRHTTPMultipartTransport::putPart(const QUrl& url, const Headers& headers, const QByteArray& body,
                                       PartProgress progress, PartReply reply, Failure failure)
{
    cancelPart();
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    // A signed address is answered where it points; a redirect is an answer like any other.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(static_cast<int>(m_environment.requestTimeout.count()));
    for (const auto& header : headers)
        request.setRawHeader(header.first, header.second);
    QNetworkReply* sent = m_environment.network->put(request, body);
    m_part = sent;
    QObject::connect(sent, &QNetworkReply::uploadProgress, sent, [progress](qint64 written, qint64) {
        if (progress)
            progress(written);
    });
    QObject::connect(sent, &QNetworkReply::finished, sent,
                     [this, sent, reply = std::move(reply), failure = std::move(failure)] {
                         if (m_part != sent)
                             return;
                         m_part = nullptr;
                         partFinished(sent, reply, failure);
                     });
}

void TRHTTPMultipartTransport::partFinished(QNetworkReply* reply, const PartReply& answer, const Failure& failure)
{
    reply->deleteLater();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) {
        const bool timedOut
            = reply->error() == QNetworkReply::OperationCanceledError || reply->error() == QNetworkReply::TimeoutError;
        failure(TRError{timedOut ? TRHTTPRequest::errorDomain : QStringLiteral("QNetworkReply"),
                        timedOut ? int(TRHTTPRequest::TimedOut) : int(reply->error()),
                        timedOut ? QStringLiteral("The server did not answer in time")
                                 : TRHTTPRequest::withoutSecrets(reply->errorString(), reply->url()),
                        {}});
        return;
    }
    PartResponse response;
    response.status = status.toInt();
    for (const auto& header : reply->rawHeaderPairs())
        response.headers.append(header);
    answer(response);
}

void TRHTTPMultipartTransport::cancelStep()
{
    m_step.reset();
}

void TRHTTPMultipartTransport::cancelPart()
{
    if (QNetworkReply* reply = m_part) {
        m_part = nullptr;
        reply->disconnect(reply);
        reply->abort();
        reply->deleteLater();
    }
}
