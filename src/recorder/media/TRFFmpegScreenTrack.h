#pragma once

#include "recorder/TRRecordingCodec.h"
#include "recorder/TRRecordingTimeline.h"
#include "recorder/media/TRFFmpegHandles.h"

#include <QRect>
#include <QString>

#include <atomic>

class TRClickMarks;
class TRFFmpegFrameQueue;
class TRFFmpegMuxer;

// The video track of a recording: the area of the X screen through libavdevice's x11grab
// (which reads the server's pixels over MIT-SHM), encoded with libx264 at a constant frame rate
// on a thread of its own.
class TRFFmpegScreenTrack {
public:
    // Before open(): how finely the pictures are encoded.
    void setQuality(TRRecordingQuality quality) { m_quality = quality; }
    // Before run(): the clicks drawn into the pictures; none draws none.
    void setClickMarks(const TRClickMarks* marks) { m_clicks = marks; }
    // x264's constant rate factor of a quality: lower is finer and larger.
    static int rateFactor(TRRecordingQuality quality);

    // Opens the grabber and the encoder; false and why when either cannot be opened.
    bool open(const QString& display, const QRect& area, int framerate, bool drawCursor, TRFFmpegMuxer& muxer,
              QString* why);
    // Grabs and converts on the calling thread and encodes and writes on another until stop is
    // set or the file cannot be written; then encodes what was grabbed and flushes the encoder.
    // Where the picture ends in the movie, in microseconds.
    std::int64_t run(const TRRecordingTimeline& timeline, const std::atomic<bool>& stop, TRFFmpegMuxer& muxer);

private:
    // The grabbed picture in the encoder's format; null when it cannot be converted.
    trff::Frame convert(const AVPacket& grabbed);
    // Sets failed as soon as a picture cannot be encoded or written (the grabbing then ends).
    void encodeFrom(TRFFmpegFrameQueue& queue, TRFFmpegMuxer& muxer, std::atomic<bool>& failed);
    bool encode(AVFrame* frame, TRFFmpegMuxer& muxer);

    trff::Input m_input;
    trff::Codec m_encoder;
    trff::Scaler m_scaler;
    AVStream* m_stream = nullptr;
    int m_framerate = 0;
    int m_width = 0;
    int m_height = 0;
    AVPixelFormat m_sourceFormat = AV_PIX_FMT_NONE;
    AVRational m_inputTimeBase{1, 1000000};
    TRRecordingQuality m_quality = TRRecordingQuality::High;
    const TRClickMarks* m_clicks = nullptr;
};
