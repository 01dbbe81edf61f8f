#pragma once

#include "foundation/TRError.h"
#include "upload/TRHTTPRequest.h"
#include "upload/TRUploadConnectionHandler.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QUrl>

struct TRUploadEnvironment;

// Told how a developer's test upload went.
class TRAdminUploaderDelegate {
public:
    virtual ~TRAdminUploaderDelegate() = default;
    virtual void uploadFinishedWithAnswer(const QString& text) = 0;
    virtual void uploadProgress(double value) = 0;
    virtual void uploadFailedWithError(const TRError& error) = 0;
};

// A developer's tool: sends bytes to a given address of the maker's service as a sandbox upload
// with the signed-in user's token. Part of debug builds only.
class TRAdminUploader : public TRUploadConnectionHandler {
    Q_OBJECT
public:
    // The delegate must outlive the uploader.
    TRAdminUploader(const TRUploadEnvironment& environment, const QUrl& urlToUpload, const QByteArray& withData,
                    TRAdminUploaderDelegate* withDelegate);
    ~TRAdminUploader() override;

    // Sends the bytes; without a token the queue is told, nothing is sent and it finishes.
    void imagedStart();
    void start() override { imagedStart(); }
    void stop() override;

    // The image at the size it is shown at when "Shrink Retina" is on, else as it is.
    QImage repFromImageWithRetinaFix(const QImage& image) const;

private:
    bool setupRequest();

    const TRUploadEnvironment& m_environment;
    const QUrl m_varUploadUrl;
    const QByteArray m_varData;
    TRAdminUploaderDelegate* m_adminDelegate;
    TRHTTPRequestPtr m_request;
};
