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
class TRScreenGrabber;

// The video track of a recording: the pictures of a grabber (the X screen, or a Wayland
// desktop's screen cast) encoded with libx264 at a constant frame rate on a thread of its own.
class TRFFmpegScreenTrack {
public:
    // Before open(): how finely the pictures are encoded.
    void setQuality(TRRecordingQuality quality) { m_quality = quality; }
    // Before run(): the clicks drawn into the pictures; none draws none.
    void setClickMarks(const TRClickMarks* marks) { m_clicks = marks; }
    // x264's constant rate factor of a quality: lower is finer and larger.
    static int rateFactor(TRRecordingQuality quality);

    // Opens the encoder for the pictures of the open grabber, which must outlive run(); false and
    // why when it cannot be opened.
    bool open(TRScreenGrabber& grabber, int framerate, TRFFmpegMuxer& muxer, QString* why);
    // Grabs and converts on the calling thread and encodes and writes on another until stop is
    // set or the file cannot be written; then encodes what was grabbed and flushes the encoder.
    // After a stop at stopAt (the capture clock's time, set before stop) the last picture lasts
    // to there. Where the picture ends in the movie, in microseconds.
    std::int64_t run(const TRRecordingTimeline& timeline, const std::atomic<bool>& stop,
                     const std::atomic<std::int64_t>& stopAt, TRFFmpegMuxer& muxer);

private:
    // Sets failed as soon as a picture cannot be encoded or written (the grabbing then ends).
    void encodeFrom(TRFFmpegFrameQueue& queue, TRFFmpegMuxer& muxer, std::atomic<bool>& failed);
    bool encode(AVFrame* frame, TRFFmpegMuxer& muxer);

    TRScreenGrabber* m_grabber = nullptr;
    trff::Codec m_encoder;
    AVStream* m_stream = nullptr;
    int m_framerate = 0;
    int m_width = 0;
    int m_height = 0;
    TRRecordingQuality m_quality = TRRecordingQuality::High;
    const TRClickMarks* m_clicks = nullptr;
};
