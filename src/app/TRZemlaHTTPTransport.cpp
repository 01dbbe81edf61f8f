#include "app/TRZemlaHTTPTransport.h"

#include "upload/TRHTTPRequest.h"

#include <QNetworkReply>

namespace {
class RunningRequest : public TRZemlaTransport::Running {
public:
    explicit RunningRequest(TRHTTPRequestPtr request)
        : m_request(std::move(request))
    {
    }
    TRHTTPRequestPtr m_request;
};

// The offline codes of the network stack become the "no Internet" of the requests.
TRZemlaTransport::Error errorOf(const TRError& error)
{
    int code = error.code;
    if (error.domain == QLatin1String("QNetworkReply")
        && (error.code == QNetworkReply::NetworkSessionFailedError
            || error.code == QNetworkReply::TemporaryNetworkFailureError))
        code = TRZemlaTransport::noInternet;
    return {code, error.description, error.domain};
}
} // namespace

TRZemlaHTTPTransport::TRZemlaHTTPTransport(const TRUploadEnvironment& environment)
    : m_environment(environment)
{
}

std::unique_ptr<TRZemlaTransport::Running> TRZemlaHTTPTransport::post(const TRZemlaCall& call, Done done,
                                                                       Progress progress, Failed failed)
{
    TRHTTPRequestPtr request = TRHTTPRequest::make(m_environment, call.url);
    request->setMethod(QStringLiteral("POST"));
    if (call.jsonBody) {
        request->setBody(*call.jsonBody);
        request->setValue(QStringLiteral("application/json"), QStringLiteral("Content-Type"));
    }
    for (const auto& field : call.fields)
        request->setPostValue(field.second, field.first);
    for (const auto& part : call.parts) {
        if (part.filename.isEmpty() && part.filenameAlways)
            request->setPostDataWithEmptyFilename(part.data, part.name, part.mime);
        else
            request->setPostData(part.data, part.name, part.mime, part.filename);
    }
    if (call.file)
        request->setPostFilename(call.file->path, call.file->name, call.file->mime);
    request->setForceMultipartFormData(call.forceMultipart);
    request->startWithSuccess([done](TRHTTPRequest&, const QByteArray& body) { if (done) done(body); },
                              [progress](TRHTTPRequest&, bool uploading, double percent) {
                                  if (progress)
                                      progress(uploading, percent);
                              },
                              [failed](TRHTTPRequest&, const QByteArray&, const TRError& error) {
                                  if (failed)
                                      failed(errorOf(error));
                              });
    return std::make_unique<RunningRequest>(std::move(request));
}
