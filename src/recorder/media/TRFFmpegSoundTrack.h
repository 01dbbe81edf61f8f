#pragma once

#include "recorder/TRRecordingTimeline.h"
#include "recorder/media/TRFFmpegHandles.h"

#include <QString>

#include <atomic>

extern "C" {
#include <libavutil/audio_fifo.h>
#include <libavutil/time.h>
}

class TRFFmpegMuxer;

// A sound track of a recording: a PulseAudio source (a microphone, or a sink's monitor for the
// system sound) through libavdevice's pulse input, encoded as AAC.
class TRFFmpegSoundTrack {
public:
    TRFFmpegSoundTrack() = default;
    ~TRFFmpegSoundTrack();
    TRFFmpegSoundTrack(const TRFFmpegSoundTrack&) = delete;
    TRFFmpegSoundTrack& operator=(const TRFFmpegSoundTrack&) = delete;

    // Opens the source and the encoder; false and why when either cannot be opened.
    bool open(const QString& source, TRFFmpegMuxer& muxer, QString* why);
    // What the recording tells its sound tracks while they run. Times in microseconds.
    struct Clock {
        const TRRecordingTimeline& timeline;
        // When the recording was asked to finish (0 while it runs), on the capture clock.
        const std::atomic<std::int64_t>& stopAt;
        // Where the picture ends in the movie (-1 until the video track has ended).
        const std::atomic<std::int64_t>& videoEnd;
    };

    // Reads from the moment it is called (what comes before the timeline starts is left out),
    // encodes and writes. Once the recording finishes it reads on until the source has handed
    // over what it captured up to the stop, then ends the track exactly where the picture ends
    // (cut, or made whole with silence) and flushes.
    void run(const Clock& clock, TRFFmpegMuxer& muxer);
    // True once the source hands over sound as it captures it (past the first burst of what the
    // server had buffered), so that its clock is known: the recording may start.
    bool flowing() const
    {
        return m_packets.load() > 0 && av_gettime() - m_firstArrival.load() >= settlingTime;
    }

    // How long after the first packet the packets come as the sound is captured (microseconds).
    static constexpr std::int64_t settlingTime = 200000;

private:
    // Converts the source's samples into the queue.
    bool convert(const uint8_t* samples, int count);
    // Encodes whole encoder frames from the queue, keeping the last moments back so that the
    // end can still be cut to the picture's (and everything when flushing).
    bool drain(bool flush, TRFFmpegMuxer& muxer);
    // Makes the queued sound end exactly at the sample count: cut, or filled with silence.
    bool endAt(std::int64_t samples);
    bool addSilence(int count);
    bool encode(AVFrame* frame, TRFFmpegMuxer& muxer);

    trff::Input m_input;
    trff::Codec m_encoder;
    trff::Resampler m_resampler;
    AVAudioFifo* m_queue = nullptr;
    AVStream* m_stream = nullptr;
    int m_inputRate = 48000;
    std::int64_t m_nextPts = -1;
    std::int64_t m_anchor = AV_NOPTS_VALUE; // capture time of the first sample, microseconds
    std::int64_t m_consumed = 0; // samples read since
    std::atomic<int> m_packets{0};
    std::atomic<std::int64_t> m_firstArrival{0};
};
