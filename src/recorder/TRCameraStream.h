#pragma once

#include "foundation/TRError.h"

#include <QByteArray>
#include <QSize>
#include <QString>

#include <functional>

// One camera picture: 32-bit BGRA pixels (QImage::Format_RGB32 on little-endian machines),
// rows packed without padding.
struct TRCameraPicture {
    QSize size;
    QByteArray pixels;
};

// What the recording module opens as a camera: a libavdevice input and its address, e.g.
// "video4linux2" and "/dev/video0", or "lavfi" and a filter graph.
struct TRCameraSource {
    QString inputFormat;
    QString url;
};

// A camera that is running: its pictures arrive on the camera's own thread, paced at the rate
// the camera delivers them. Destroying it stops the camera and waits for its thread.
class TRCameraStream {
public:
    struct Events {
        // Each picture, from the camera's thread.
        std::function<void(const TRCameraPicture& picture)> picture;
        // The camera stopped by itself (unplugged, or it failed): once, from the camera's thread.
        std::function<void(const TRError& error)> stopped;
    };

    virtual ~TRCameraStream() = default;

    // The size of the camera's pictures.
    virtual QSize size() const = 0;
};
