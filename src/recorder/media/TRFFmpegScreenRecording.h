#pragma once

#include "recorder/TRRecordingCodec.h"
#include "recorder/TRRecordingTimeline.h"

#include <atomic>
#include <thread>

// A running recording: a control thread opens the screen and sound inputs and the file, then
// one thread per track grabs, encodes and writes until finish(); the control thread then
// completes the file and reports.
class TRFFmpegScreenRecording final : public TRRecordingJob {
public:
    TRFFmpegScreenRecording(TRRecordingRequest request, Events events);
    // Ends the recording if it still runs and waits for its threads.
    ~TRFFmpegScreenRecording() override;

    void pause() override;
    void resume() override;
    void finish() override;

private:
    void run();

    const TRRecordingRequest m_request;
    const Events m_events;
    TRRecordingTimeline m_timeline;
    std::atomic<bool> m_stop{false};
    // When finish() was called, on the capture clock (0 before).
    std::atomic<std::int64_t> m_stopAt{0};
    std::thread m_control;
};
