#include "recorder/webcam/TRCameraFeed.h"

#include "recorder/TRCameras.h"

#include <QPointer>

TRCameraFeed::TRCameraFeed(TRCameras& cameras, QObject* parent)
    : QObject(parent)
    , m_cameras(cameras)
{
}

TRCameraFeed::~TRCameraFeed()
{
    stop();
}

bool TRCameraFeed::start(const QString& uniqueId, TRError* error)
{
    stop();
    QPointer<TRCameraFeed> self(this);
    std::shared_ptr<Shared> shared = m_shared;
    TRCameraStream::Events events;
    events.picture = [self, shared](const TRCameraPicture& picture) {
        Tap tap;
        bool announce = false;
        {
            std::lock_guard lock(shared->mutex);
            shared->newest = picture;
            tap = shared->tap;
            announce = !shared->announced;
            shared->announced = true;
        }
        if (tap)
            tap(picture);
        if (announce)
            QMetaObject::invokeMethod(
                self.data(),
                [self, shared] {
                    {
                        std::lock_guard lock(shared->mutex);
                        shared->announced = false;
                    }
                    if (self)
                        emit self->pictureArrived();
                },
                Qt::QueuedConnection);
    };
    events.stopped = [self](const TRError& failure) {
        QMetaObject::invokeMethod(
            self.data(),
            [self, why = failure.description] {
                if (self)
                    emit self->stoppedByItself(why);
            },
            Qt::QueuedConnection);
    };
    m_stream = m_cameras.open(uniqueId, std::move(events), error);
    return m_stream != nullptr;
}

void TRCameraFeed::stop()
{
    // Waits for the camera's thread: no picture arrives afterwards.
    m_stream.reset();
    std::lock_guard lock(m_shared->mutex);
    m_shared->newest = {};
    m_shared->announced = false;
}

QSize TRCameraFeed::cameraSize() const
{
    return m_stream ? m_stream->size() : QSize();
}

QImage TRCameraFeed::latest() const
{
    TRCameraPicture picture;
    {
        std::lock_guard lock(m_shared->mutex);
        picture = m_shared->newest;
    }
    if (picture.size.isEmpty())
        return {};
    // The image keeps the pixels' (shared) buffer alive.
    auto* pixels = new QByteArray(picture.pixels);
    return QImage(
        reinterpret_cast<const uchar*>(pixels->constData()), picture.size.width(), picture.size.height(),
        picture.size.width() * 4, QImage::Format_RGB32, [](void* data) { delete static_cast<QByteArray*>(data); },
        pixels);
}

void TRCameraFeed::setTap(Tap tap)
{
    std::lock_guard lock(m_shared->mutex);
    m_shared->tap = std::move(tap);
}
