#pragma once

#include "upload/TRCurlPut.h"
#include "upload/TRHTTPRequest.h"
#include "upload/TRMultipartTransport.h"

#include <memory>

struct TRUploadEnvironment;

// The multipart upload's transport over the network: the JSON steps as the program's own
// requests (form POSTs, or multipart POSTs with a preview), the PUTs through libcurl on a worker
// thread, carrying only the headers the API handed out and checked against the same authorities
// as every other request (the system's and the program's extra ones). A PUT that moves no byte
// for the environment's time-out fails.
class TRHTTPMultipartTransport : public TRMultipartTransport {
public:
    explicit TRHTTPMultipartTransport(const TRUploadEnvironment& environment);
    ~TRHTTPMultipartTransport() override;

    void sendStep(const QString& path, const QJsonObject& parameters, const std::optional<Preview>& preview,
                  StepReply reply, Failure failure) override;
    void putPart(const QUrl& url, const Headers& headers, const TRUploadPart& part, PartProgress progress,
                 PartReply reply, Failure failure) override;
    void cancelStep() override;
    void cancelPart() override;

private:
    // The authorities a store's certificate is checked against, as PEM.
    QByteArray trustedPem();

    const TRUploadEnvironment& m_environment;
    TRHTTPRequestPtr m_step;
    std::unique_ptr<TRCurlPut> m_part;
    std::shared_ptr<TRCurlPut::Connection> m_connection;
    QByteArray m_trustedPem;
};
