#pragma once

#include "recorder/TRCameraStream.h"
#include "recorder/media/TRFFmpegHandles.h"

#include <atomic>
#include <memory>
#include <thread>

// A camera through libavdevice (a V4L2 device, or a lavfi source standing in for one): decoded,
// turned into BGRA and handed out on the stream's own thread at the pace of its time stamps.
class TRFFmpegCameraStream final : public TRCameraStream {
public:
    // Opens the input and its decoder; none and why when either cannot be opened.
    static std::unique_ptr<TRFFmpegCameraStream> open(const TRCameraSource& source, Events events, TRError* error);
    ~TRFFmpegCameraStream() override;

    QSize size() const override { return m_size; }

private:
    TRFFmpegCameraStream() = default;
    void run();
    // The decoded frame as a picture, through the scaler made for the first frame's format.
    bool convert(const AVFrame& frame, TRCameraPicture* picture);

    Events m_events;
    trff::Input m_input;
    trff::Codec m_decoder;
    trff::Scaler m_scaler;
    int m_stream = -1;
    QSize m_size;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};
