#include "recorder/media/TRFFmpegScreenTrack.h"

#include "recorder/media/TRClickMarks.h"
#include "recorder/media/TRFFmpegFrameQueue.h"
#include "recorder/media/TRFFmpegMuxer.h"
#include "recorder/media/TRScreenGrabber.h"

#include <algorithm>
#include <cmath>
#include <thread>

extern "C" {
#include <libavutil/opt.h>
}

int TRFFmpegScreenTrack::rateFactor(TRRecordingQuality quality)
{
    switch (quality) {
    case TRRecordingQuality::Low:
        return 33;
    case TRRecordingQuality::Medium:
        return 27;
    case TRRecordingQuality::Photo:
        return 16;
    case TRRecordingQuality::High:
        break;
    }
    // A little finer than x264's default (23): text stays crisp, and the file stays smaller than
    // a default recording of the same screen.
    return 21;
}

bool TRFFmpegScreenTrack::open(TRScreenGrabber& grabber, int framerate, TRFFmpegMuxer& muxer, QString* why)
{
    m_grabber = &grabber;
    m_framerate = framerate;
    m_width = grabber.size().width();
    m_height = grabber.size().height();

    const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
    if (!codec) {
        *why = QStringLiteral("The H.264 encoder (libx264) is missing");
        return false;
    }
    m_encoder.reset(avcodec_alloc_context3(codec));
    m_encoder->width = m_width;
    m_encoder->height = m_height;
    m_encoder->pix_fmt = AV_PIX_FMT_YUV420P;
    // The movie says how its pictures were converted (limited-range BT.601, as every grabber
    // converts): players take an HD movie that says nothing for BT.709 and shift its colours.
    m_encoder->colorspace = AVCOL_SPC_SMPTE170M;
    m_encoder->color_range = AVCOL_RANGE_MPEG;
    m_encoder->time_base = AVRational{1, framerate};
    m_encoder->framerate = AVRational{framerate, 1};
    // A file, not a stream: B-frames, the encoder's look-ahead and a key frame every ten seconds
    // (or at a change of scene) keep a mostly still desktop small; the viewer seeks within that.
    m_encoder->gop_size = framerate * 10;
    m_encoder->max_b_frames = 3;
    av_opt_set(m_encoder->priv_data, "preset", "veryfast", 0);
    av_opt_set(m_encoder->priv_data, "crf", QByteArray::number(rateFactor(m_quality)).constData(), 0);
    // The look-ahead runs in step with the encoding instead of a thread of its own that buffers
    // a picture per frame thread and B-frame ahead.
    av_opt_set(m_encoder->priv_data, "x264-params", "sync-lookahead=0:rc-lookahead=5", 0);
    // Frame threads each hold pictures: two keep up with a large screen at 30 fps.
    m_encoder->thread_count = int(std::clamp(std::thread::hardware_concurrency(), 1u, 2u));
    if (muxer.wantsGlobalHeader())
        m_encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    const int result = avcodec_open2(m_encoder.get(), codec, nullptr);
    if (result < 0) {
        *why = QStringLiteral("The H.264 encoder cannot be opened: %1").arg(trff::errorText(result));
        return false;
    }
    m_stream = muxer.addStream(*m_encoder);
    if (!m_stream) {
        *why = QStringLiteral("The movie's video track cannot be made");
        return false;
    }
    return true;
}

std::int64_t TRFFmpegScreenTrack::run(const TRRecordingTimeline& timeline, const std::atomic<bool>& stop,
                                      const std::atomic<std::int64_t>& stopAt, TRFFmpegMuxer& muxer)
{
    // Grabbing and converting keep their own thread, so a slow encode never makes a grab late:
    // the converted pictures queue up for the encoding thread, which encodes and writes them.
    TRFFmpegFrameQueue queue(std::size_t(std::max(3, m_framerate / 5)));
    std::atomic<bool> failed{false};
    std::thread encoder([&] { encodeFrom(queue, muxer, failed); });
    std::int64_t lastIndex = -1;
    trff::Frame lastPicture;
    std::int64_t at = 0;
    while (!failed.load() && !muxer.failed() && m_grabber->grab(stop, &at)) {
        const std::optional<std::int64_t> movieTime = timeline.movieTime(at);
        // The grabber keeps its own frame clock: after a late grab it grabs at once until it has
        // caught up, so each grab takes the next place. Only when the grabs fall behind the
        // recording's clock by more than two frames (a stall) does the previous picture stay
        // on screen longer; a grab that would come more than half a frame early is left out,
        // so the movie never runs ahead of the clock.
        const double exact = movieTime ? double(*movieTime) * m_framerate / 1e6 : -1;
        std::int64_t index = -1;
        if (movieTime && exact > double(lastIndex + 1) + 2)
            index = std::llround(exact);
        else if (movieTime && exact >= double(lastIndex) + 0.5)
            index = lastIndex + 1;
        if (index > lastIndex && !queue.full()) {
            trff::Frame picture = m_grabber->picture();
            if (picture && m_clicks)
                m_clicks->drawOn(*picture, at);
            if (!picture) {
                failed = true;
            } else {
                trff::Frame kept(av_frame_clone(picture.get()));
                if (queue.push(std::move(picture), index)) {
                    lastIndex = index;
                    lastPicture = std::move(kept);
                }
            }
        }
    }
    // On a busy machine the grabs may not have caught up with the stop (the thread was held
    // back, or the last pictures found the queue full): the last picture stays on screen to
    // where the user stopped, so the movie's picture ends with its sound. It is repeated frame
    // by frame: a track whose time stamps jump at its end reads as shorter than it shows.
    const std::optional<std::int64_t> stoppedAt = stop.load() && stopAt.load() > 0
                                                      ? timeline.movieTime(stopAt.load())
                                                      : std::nullopt;
    if (stoppedAt && lastPicture) {
        const std::int64_t endIndex = av_rescale(*stoppedAt, m_framerate, 1000000);
        while (lastIndex + 1 < endIndex && !failed.load() && !muxer.failed()) {
            trff::Frame again(av_frame_clone(lastPicture.get()));
            if (!again || !queue.pushWhenRoom(std::move(again), lastIndex + 1))
                break;
            ++lastIndex;
        }
    }
    queue.close();
    encoder.join();
    // Every picture lasts one frame.
    return av_rescale(lastIndex + 1, 1000000, m_framerate);
}

void TRFFmpegScreenTrack::encodeFrom(TRFFmpegFrameQueue& queue, TRFFmpegMuxer& muxer, std::atomic<bool>& failed)
{
    bool writing = true;
    // Every queued picture is taken, also after a failure, so the queue empties.
    while (std::optional<TRFFmpegFrameQueue::Item> item = queue.pop()) {
        if (!writing)
            continue;
        item->frame->pts = item->index;
        writing = encode(item->frame.get(), muxer);
        if (!writing)
            failed = true;
    }
    if (!encode(nullptr, muxer))
        failed = true;
}

bool TRFFmpegScreenTrack::encode(AVFrame* frame, TRFFmpegMuxer& muxer)
{
    return muxer.encodeAndWrite(m_encoder.get(), frame, m_stream);
}
