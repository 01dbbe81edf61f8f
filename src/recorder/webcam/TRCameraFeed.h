#pragma once

#include "recorder/TRCameraStream.h"

#include <QImage>
#include <QObject>

#include <functional>
#include <memory>
#include <mutex>

class TRCameras;

// A running camera as the interface sees it: the pictures arrive on the camera's thread, the
// newest is kept, and the main thread hears of it once for however many came meanwhile, so a
// slow interface skips pictures instead of queueing them.
class TRCameraFeed : public QObject {
    Q_OBJECT
public:
    // Called on the camera's thread with every picture, before the interface hears of it.
    using Tap = std::function<void(const TRCameraPicture& picture)>;

    explicit TRCameraFeed(TRCameras& cameras, QObject* parent = nullptr);
    ~TRCameraFeed() override;

    // Starts the camera of the id (the default one when it names none), stopping any other;
    // false and why when no camera could be started.
    bool start(const QString& uniqueId, TRError* error);
    void stop();
    bool isRunning() const { return m_stream != nullptr; }
    // The running camera's picture size; empty when none runs.
    QSize cameraSize() const;
    // The newest picture (a null image before the first).
    QImage latest() const;
    void setTap(Tap tap);

signals:
    void pictureArrived();
    // The camera stopped by itself (it was unplugged or failed).
    void stoppedByItself(const QString& why);

private:
    struct Shared {
        std::mutex mutex;
        TRCameraPicture newest;
        bool announced = false;
        Tap tap;
    };

    TRCameras& m_cameras;
    std::shared_ptr<Shared> m_shared = std::make_shared<Shared>();
    std::unique_ptr<TRCameraStream> m_stream;
};
