#pragma once

#include "recorder/TRCameras.h"

#include <QString>

#include <functional>

class TRRecordingCodec;

// The cameras as the recording module reaches them: V4L2 devices through libavdevice. A camera
// list file (JSON: [{"id": …, "name": …, "lavfi": "<filter graph>"}]) replaces them with
// FFmpeg's generated sources, for tests, where no camera can be plugged in.
class TRModuleCameras final : public TRCameras {
public:
    // The codec is null when the module cannot be loaded: then there are no cameras.
    TRModuleCameras(std::function<TRRecordingCodec*()> codec, QString cameraListFile);

    std::vector<TRCaptureDevice> connectedCameras() override;
    std::unique_ptr<TRCameraStream> open(const QString& uniqueId, TRCameraStream::Events events,
                                         TRError* error) override;

private:
    struct Listed {
        TRCaptureDevice device;
        TRCameraSource source;
    };
    std::vector<Listed> listed();

    std::function<TRRecordingCodec*()> m_codec;
    QString m_listFile;
};
