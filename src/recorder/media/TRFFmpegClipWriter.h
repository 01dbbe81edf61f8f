/*
 * Declares a clip writer that is fed one picture at a time: open() makes it, append() takes
 * pictures with rising indexes, and finish() completes the file.
 */
#pragma once

#include "recorder/TRClipWriter.h"
#include "recorder/media/TRFFmpegHandles.h"
#include "recorder/media/TRFFmpegMuxer.h"

#include <memory>

// A clip through libx264 into an MPEG-4 file, without a sound track.
class TRFFmpegClipWriter final : public TRClipWriter {
public:
    static std::unique_ptr<TRFFmpegClipWriter> open(const QString& path, const QSize& size, int framesPerSecond,
                                                    TRError* error);

    bool append(const TRCameraPicture& picture, std::int64_t index) override;
    bool finish(TRError* error) override;

private:
    TRFFmpegClipWriter() = default;
    bool encode(AVFrame* frame);

    TRFFmpegMuxer m_muxer;
    trff::Codec m_encoder;
    trff::Scaler m_scaler;
    trff::Frame m_frame;
    // Owned by the muxer's context, not by this class.
    AVStream* m_stream = nullptr;
    QSize m_size;
    // The picture size m_scaler was made for; another size makes a new scaler.
    QSize m_sourceSize;
    // Starts below zero so that index 0 is accepted.
    std::int64_t m_lastIndex = -1;
    bool m_failed = false;
    bool m_finished = false;
};
