#pragma once

#include "upload/TRHTTPRequest.h"
#include "upload/TRMultipartTransport.h"

#include <QPointer>

class QNetworkReply;
struct TRUploadEnvironment;

// The multipart upload's transport over the network: the JSON steps as the program's own
// requests (form POSTs, or multipart POSTs with a preview), the PUTs as bare requests of the
// network session that carry only the headers the API handed out. A PUT that moves no byte for
// the environment's time-out fails.
class TRHTTPMultipartTransport : public TRMultipartTransport {
public:
    explicit TRHTTPMultipartTransport(const TRUploadEnvironment& environment);
    ~TRHTTPMultipartTransport() override;

    void sendStep(const QString& path, const QJsonObject& parameters, const std::optional<Preview>& preview,
                  StepReply reply, Failure failure) override;
    void putPart(const QUrl& url, const Headers& headers, const QByteArray& body, PartProgress progress,
                 PartReply reply, Failure failure) override;
    void cancelStep() override;
    void cancelPart() override;

private:
    void partFinished(QNetworkReply* reply, const PartReply& answer, const Failure& failure);

    const TRUploadEnvironment& m_environment;
    TRHTTPRequestPtr m_step;
    QPointer<QNetworkReply> m_part;
};
