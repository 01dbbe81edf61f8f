#include "upload/TRImageUploader.h"

#include "foundation/TRLogManager.h"
#include "foundation/TRStrings.h"
#include "foundation/TRWorkThreads.h"
#include "settings/TRSettingsManager.h"
#include "upload/TRServerManager.h"
#include "upload/TRUploadNotices.h"
#include "upload/UploaderProxy.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>

TRImageUploader::TRImageUploader(UploaderProxy& uploads, TRServerManager& queue, TRUploadObject::Environment objects,
                                 std::function<TRUploadNotices*()> notices, TRLogManager& log)
    : m_uploads(uploads)
    , m_queue(queue)
    , m_objects(std::move(objects))
    , m_notices(std::move(notices))
    , m_log(log)
{
}

void TRImageUploader::makeObject(std::function<std::shared_ptr<TRUploadObject>()> maker,
                                 std::function<void(const std::shared_ptr<TRUploadObject>&)> then)
{
    QPointer<TRImageUploader> self(this);
    TRWorkThreads::start([maker = std::move(maker), then = std::move(then), self]() mutable {
        std::shared_ptr<TRUploadObject> object = maker();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, object, then = std::move(then)] {
                if (self)
                    then(object);
            },
            Qt::QueuedConnection);
    });
}

TRUploadObject::Environment TRImageUploader::objectsNow() const
{
    TRUploadObject::Environment objects = m_objects;
    const std::optional<int> editorFormat
        = objects.visibleEditorFormat ? objects.visibleEditorFormat() : std::optional<int>();
    objects.visibleEditorFormat = [editorFormat] { return editorFormat; };
    return objects;
}

void TRImageUploader::queue(const std::shared_ptr<TRUploadObject>& object, bool afterCapture, const QString& failure,
                            const TRUploadDestination& destination)
{
    if (!object) {
        m_log.addError(QStringLiteral("Upload not started"), failure, std::nullopt, TR_LOG_ORIGIN);
        if (TRUploadNotices* notices = m_notices ? m_notices() : nullptr)
            notices->showTextMessage(failure);
        return;
    }
    object->setAfterScreenshoUpload(afterCapture);
    switch (destination.kind) {
    case TRUploadDestination::DefaultService:
        m_uploads.uploadObject(object);
        break;
    case TRUploadDestination::Service:
        m_uploads.uploadObject(object, destination.service);
        break;
    case TRUploadDestination::TavrilenFolder:
        m_uploads.uploadObjectToTavrilenFolder(object, destination.folder);
        break;
    }
}

void TRImageUploader::uploadImageAfterCapture(const std::shared_ptr<TRImage>& image)
{
    const auto objects = objectsNow();
    makeObject([image, objects] { return TRUploadObject::initWithImage(image, objects); },
               [this](const std::shared_ptr<TRUploadObject>& object) {
                   queue(object, true,
                         TRStrings::getSystemLanguage() == 1
                             ? QStringLiteral("Снимок не удалось подготовить к загрузке")
                             : QStringLiteral("The capture could not be prepared for upload"));
               });
}

void TRImageUploader::uploadImage(const std::shared_ptr<TRImage>& image)
{
    uploadImage(image, TRUploadDestination::defaultService());
}

void TRImageUploader::uploadImage(const std::shared_ptr<TRImage>& image, const Retitle& retitle)
{
    uploadImage(image, TRUploadDestination::defaultService(), retitle);
}

void TRImageUploader::uploadImage(const std::shared_ptr<TRImage>& image, const TRUploadDestination& destination,
                                  const Retitle& retitle)
{
    const auto objects = objectsNow();
    makeObject([image, objects] { return TRUploadObject::initWithImage(image, objects); },
               [this, destination, retitle](const std::shared_ptr<TRUploadObject>& object) {
                   if (object && retitle)
                       object->setTitle(retitle(object->storedTitle(), object->mime()));
                   queue(object, false,
                         TRStrings::getSystemLanguage() == 1
                             ? QStringLiteral("Картинку не удалось подготовить к загрузке")
                             : QStringLiteral("The image could not be prepared for upload"),
                         destination);
               });
}

void TRImageUploader::uploadFile(const QString& path)
{
    uploadFile(path, TRUploadDestination::defaultService());
}

void TRImageUploader::uploadFile(const QString& path, const Retitle& retitle)
{
    uploadFile(path, TRUploadDestination::defaultService(), retitle);
}

void TRImageUploader::uploadFile(const QString& path, const Retitle& retitle, const ImageFallback& fallback)
{
    uploadFile(path, TRUploadDestination::defaultService(), retitle, fallback);
}

void TRImageUploader::uploadFile(const QString& path, const TRUploadDestination& destination, const Retitle& retitle,
                                 const ImageFallback& fallback)
{
    const auto objects = objectsNow();
    const QString name = QFileInfo(path).fileName();
    makeObject(
        [path, objects, fallback] {
            std::shared_ptr<TRUploadObject> object = TRUploadObject::initWithFilepath(path, objects);
            // A file that gives no item may still give its picture.
            if (!object && fallback)
                if (const std::shared_ptr<TRImage> image = fallback())
                    object = TRUploadObject::initWithImage(image, objects);
            return object;
        },
        [this, name, destination, retitle](const std::shared_ptr<TRUploadObject>& object) {
            if (object && retitle)
                object->setTitle(retitle(object->storedTitle(), object->mime()));
            queue(object, false,
                  TRStrings::getSystemLanguage() == 1 ? QStringLiteral("Файл «%1» не удалось прочитать").arg(name)
                                                      : QStringLiteral("The file \"%1\" could not be read").arg(name),
                  destination);
        });
}

void TRImageUploader::reprofileQueue()
{
    m_queue.reprofileQueue();
}
