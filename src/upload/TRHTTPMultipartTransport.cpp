#include "upload/TRHTTPMultipartTransport.h"

#include "foundation/TREndpoints.h"
#include "upload/TRTavrilenAPI.h"
#include "upload/TRUploadEnvironment.h"

#include <QSslConfiguration>

std::optional<QByteArray> TRMultipartTransport::PartResponse::etag() const
{
    for (const auto& header : headers)
        if (header.first.compare("ETag", Qt::CaseInsensitive) == 0)
            return header.second;
    return std::nullopt;
}

TRHTTPMultipartTransport::TRHTTPMultipartTransport(const TRUploadEnvironment& environment)
    : m_environment(environment)
    , m_connection(environment.partConnection ? environment.partConnection : std::make_shared<TRCurlPut::Connection>())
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

QByteArray TRHTTPMultipartTransport::trustedPem()
{
    // The system's authorities are read once: reading them takes half a second.
    static const QByteArray systemPem = [] {
        QByteArray pem;
        for (const QSslCertificate& certificate : QSslConfiguration::systemCaCertificates())
            pem += certificate.toPem();
        return pem;
    }();
    if (m_trustedPem.isEmpty()) {
        m_trustedPem = systemPem + m_environment.endpoints->extraTrustPem();
    }
    return m_trustedPem;
}

void TRHTTPMultipartTransport::putPart(const QUrl& url, const Headers& headers, const TRUploadPart& part,
                                       PartProgress progress, PartReply reply, Failure failure)
{
    cancelPart();
    m_part = std::make_unique<TRCurlPut>(
        url, headers, part, trustedPem(), m_environment.requestTimeout, m_connection,
        [progress = std::move(progress)](qint64 written) {
            if (progress)
                progress(written);
        },
        [this, reply = std::move(reply),
         failure = std::move(failure)](const std::optional<TRCurlPut::Response>& response, const TRError& error) {
            // The PUT goes once its answer has been handed on: the answer may start the next one.
            std::unique_ptr<TRCurlPut> done = std::move(m_part);
            if (!response) {
                failure(error);
                return;
            }
            PartResponse answer;
            answer.status = response->status;
            answer.headers = response->headers;
            reply(answer);
        });
}

void TRHTTPMultipartTransport::cancelStep()
{
    m_step.reset();
}

void TRHTTPMultipartTransport::cancelPart()
{
    m_part.reset();
}
