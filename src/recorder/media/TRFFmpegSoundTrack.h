#pragma once

#include "recorder/TRRecordingTimeline.h"
#include "recorder/media/TRFFmpegHandles.h"

#include <QString>

#include <atomic>

extern "C" {
#include <libavutil/audio_fifo.h>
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
    // Reads, encodes and writes until stop is set or the file cannot be written; then flushes.
    void run(const TRRecordingTimeline& timeline, const std::atomic<bool>& stop, TRFFmpegMuxer& muxer);

private:
    // Converts the source's samples into the queue.
    bool convert(const uint8_t* samples, int count);
    // Encodes whole encoder frames from the queue (and the rest when flushing).
    bool drain(bool flush, TRFFmpegMuxer& muxer);
    bool encode(AVFrame* frame, TRFFmpegMuxer& muxer);

    trff::Input m_input;
    trff::Codec m_encoder;
    trff::Resampler m_resampler;
    AVAudioFifo* m_queue = nullptr;
    AVStream* m_stream = nullptr;
    AVRational m_inputTimeBase{1, 1000000};
    int m_inputRate = 48000;
    std::int64_t m_nextPts = -1;
    std::int64_t m_anchor = AV_NOPTS_VALUE; // capture time of the first sample, microseconds
    std::int64_t m_consumed = 0; // samples read since
};
