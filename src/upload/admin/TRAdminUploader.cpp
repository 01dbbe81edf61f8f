#include "upload/admin/TRAdminUploader.h"

#include "foundation/TRJSONSerialization.h"
#include "settings/TRSettingsManager.h"
#include "upload/TRQueueDelegate.h"
#include "upload/TRTavrilenAPI.h"
#include "upload/TRUploadEnvironment.h"

TRAdminUploader::TRAdminUploader(const TRUploadEnvironment& environment, const QUrl& urlToUpload,
                                 const QByteArray& withData, TRAdminUploaderDelegate* withDelegate)
    : TRUploadConnectionHandler(nullptr)
    , m_environment(environment)
    , m_varUploadUrl(urlToUpload)
    , m_varData(withData)
    , m_adminDelegate(withDelegate)
{
}

TRAdminUploader::~TRAdminUploader() = default;

bool TRAdminUploader::setupRequest()
{
    const auto account = m_environment.settings->accounts()->tavrilen();
    const QString token = account->isNull() ? QString() : account->token().value_or(QString());
    if (token.isEmpty()) {
        if (TRQueueDelegate* queue = queueDeleg())
            queue->queueTokenNotSet(this);
        return false;
    }
    m_request = TRHTTPRequest::make(m_environment, m_varUploadUrl);
    m_request->setPostValue(QString::fromUtf8(TRTavrilenAPI::queryText(
                                {{QStringLiteral("access_token"), token}, {QStringLiteral("sandbox"), true}})),
                            QStringLiteral("query"));
    m_request->setPostData(m_varData, QStringLiteral("attachment"));
    return true;
}

void TRAdminUploader::imagedStart()
{
    if (!setupRequest()) {
        // Nothing can be sent: it leaves the queue rather than be restarted there for good.
        TRUploadConnectionHandler::stop();
        return;
    }
    TRUploadConnectionHandler::start();
    m_request->startWithSuccess(
        [this](TRHTTPRequest&, const QByteArray& body) {
            const auto answer = TRJSONSerialization::JSONObjectWithData(body, TRJSONSerialization::FragmentsAllowed);
            const QString text = answer ? QString::fromUtf8(TRJSONSerialization::dataWithJSONObject(
                                                                *answer, TRJSONSerialization::FragmentsAllowed)
                                                                .value_or(QByteArray()))
                                        : QString();
            if (m_adminDelegate)
                m_adminDelegate->uploadFinishedWithAnswer(QStringLiteral("Success with Answer : %1").arg(text));
        },
        [this](TRHTTPRequest&, bool, double percent) {
            if (m_adminDelegate)
                m_adminDelegate->uploadProgress(percent);
        },
        [this](TRHTTPRequest&, const QByteArray&, const TRError& error) {
            if (m_adminDelegate)
                m_adminDelegate->uploadFailedWithError(error);
            stop();
        });
}

void TRAdminUploader::stop()
{
    TRUploadConnectionHandler::stop();
    m_request.reset();
}

QImage TRAdminUploader::repFromImageWithRetinaFix(const QImage& image) const
{
    const qreal ratio = image.devicePixelRatio();
    if (!m_environment.settings->advanced()->shrinkRetina() || ratio <= 1.0)
        return image;
    QImage shrunk
        = image.scaled((QSizeF(image.size()) / ratio).toSize(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    shrunk.setDevicePixelRatio(1.0);
    return shrunk;
}
