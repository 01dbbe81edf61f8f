/*
 * Declares the FFmpeg implementation of the recording codec interface. It holds no state of its
 * own: each call stands alone, and jobs, cameras and clip writers are returned as objects the
 * caller owns.
 */
#pragma once

#include "recorder/TRRecordingCodec.h"

// The recording codec of the FFmpeg libraries. Lives in the recording module, never in the
// program itself.
class TRFFmpegRecordingCodec final : public TRRecordingCodec {
public:
    std::unique_ptr<TRRecordingJob> record(const TRRecordingRequest& request, TRRecordingJob::Events events) override;
    bool boostSystemSound(const QString& movie, const QString& output, double gain, const std::atomic<bool>& cancelled,
                          const Progress& progress, TRError* error) override;
    // Nothing when the file cannot be opened or its streams cannot be read.
    std::optional<TRMovieFacts> probe(const QString& path) override;
    std::vector<TRCaptureDevice> inputDevices(const QString& inputFormat) override;
    std::unique_ptr<TRCameraStream> openCamera(const TRCameraSource& source, TRCameraStream::Events events,
                                               TRError* error) override;
    // Null on failure, with the reason in error unless that is null.
    std::unique_ptr<TRClipWriter> writeClip(const QString& path, const QSize& size, int framesPerSecond,
                                            TRError* error) override;
};
