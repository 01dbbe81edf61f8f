#include "upload/services/TRServerUploadFinish.h"

#include "foundation/StringHelpers.h"
#include "foundation/TRScheduler.h"
#include "foundation/TRStrings.h"
#include "upload/TRLastUpload.h"
#include "upload/TRURLHandler.h"
#include "upload/TRUploadConnectionDelegate.h"
#include "upload/TRUploadEnvironment.h"
#include "upload/TRUploadNotices.h"
#include "upload/TRUploadObject.h"
#include "upload/TRVideoUploadLink.h"

namespace {
void tellViewer(const TRUploadEnvironment& environment, const QString& mime, const QString& filePath)
{
    if (!mime.contains(QLatin1String("mp4")) && !mime.contains(QLatin1String("gif")))
        return;
    if (TRVideoUploadLink* viewer = environment.videoViewer ? environment.videoViewer() : nullptr)
        viewer->videoUploadFinish(filePath);
}
} // namespace

QString TRServerUploadFinish::linkFor(const QString& baseURL, const QString& name)
{
    QString base = baseURL;
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base + QLatin1Char('/') + TRString::urlEncoded(name);
}

void TRServerUploadFinish::finish(const TRUploadEnvironment& environment, TRURLHandler& links,
                                  TRUploadConnectionDelegate* listener, const Upload& upload)
{
    if (listener)
        listener->uploadSuccessful();
    TRUploadNotices* notices = environment.notices ? environment.notices() : nullptr;
    if (notices)
        notices->hide();
    const QString mime = upload.object ? upload.object->mime() : QString();
    const QString filePath = upload.object ? upload.object->filepath() : QString();
    if (!upload.baseURL.trimmed().isEmpty() && upload.object) {
        const double now = double(environment.scheduler->now().toMSecsSinceEpoch()) / 1000.0;
        auto record = TRLastUpload::instanceWithUploadObject(*upload.object, now, environment.thumbsDir);
        record->setPreviewSource(upload.previewSource);
        const TRUploadEnvironment* env = &environment;
        links.handleURL(linkFor(upload.baseURL.trimmed(), upload.name), record,
                        [env, mime, filePath](const QString&) { tellViewer(*env, mime, filePath); });
        return;
    }
    if (notices) {
        const bool image = upload.object && upload.object->isImage();
        if (TRStrings::getSystemLanguage() == 1)
            notices->showTextMessage(image ? QStringLiteral("Картинка загружена") : QStringLiteral("Файл загружен"));
        else
            notices->showTextMessage(TRStrings::text(QStringLiteral("TRNotification"),
                                                     image ? QStringLiteral("TRUploadSuccessfulString")
                                                           : QStringLiteral("TRUploadFileSuccessfulString")));
    }
    tellViewer(environment, mime, filePath);
}
