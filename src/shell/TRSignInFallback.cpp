#include "shell/TRSignInFallback.h"

#include "foundation/TRStrings.h"
#include "image/TRImage.h"
#include "shell/TRAfterCaptureDispatch.h"
#include "shell/TRNotificationWindow.h"
#include "upload/TRServerManager.h"
#include "upload/TRUploadObject.h"

#include <QFileInfo>

void trKeepUploadsAwaitingSignIn(TRServerManager& uploads, TRAfterCaptureDispatch& dispatch,
                                 TRNotificationWindow& notices)
{
    const bool russian = TRStrings::getSystemLanguage() == 1;
    for (const auto& object : uploads.takeObjectsAwaitingSignIn()) {
        std::shared_ptr<TRImage> image = object->getImage();
        if (!image && object->data()) {
            image = std::make_shared<TRImage>(QImage::fromData(*object->data()));
            image->setTitle(QFileInfo(object->title()).completeBaseName());
        }
        if (image && !object->savedCopy().isEmpty())
            image->setSavedCopy(object->savedCopy());
        if (!image || image->bitmap().isNull()) {
            notices.showTextMessage(
                russian ? QStringLiteral("Вход не выполнен: «%1» не загружен.").arg(object->title())
                        : QStringLiteral("Not signed in: \"%1\" was not uploaded.").arg(object->title()));
            continue;
        }
        // Saving tells the user itself when it fails.
        const std::optional<QString> saved = dispatch.keepImage(*image);
        if (!saved)
            continue;
        notices.showTextMessage(
            russian
                ? QStringLiteral("Вход не выполнен, снимок не загружен. Он в буфере обмена и сохранён: %1").arg(*saved)
                : QStringLiteral("Not signed in: the capture was not uploaded. It is on the clipboard and saved "
                                 "as %1")
                      .arg(*saved),
            *saved);
    }
}
