#pragma once

#include "recorder/TRRecordingCodec.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

// A recording of the recording module as the recorder benchmarks' recording processes follow
// it: started, and waited for until it has started (or ended already); then finished, and
// waited for until its file is complete.
class RecordingJobRun {
public:
    RecordingJobRun(TRRecordingCodec& codec, const TRRecordingRequest& request)
    {
        TRRecordingJob::Events events;
        events.started = [this] { m_started = true; };
        events.finished = [this](bool success, const TRError&) {
            m_ok = success;
            m_finished = true;
        };
        m_job = codec.record(request, events);
        while (!m_started && !m_finished)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    RecordingJobRun(const RecordingJobRun&) = delete;
    RecordingJobRun& operator=(const RecordingJobRun&) = delete;

    // Ends the recording, waits until the file is complete, and says whether it was written.
    bool finish()
    {
        m_job->finish();
        while (!m_finished)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        m_job.reset();
        return m_ok;
    }

private:
    std::atomic<bool> m_started{false};
    std::atomic<bool> m_finished{false};
    std::atomic<bool> m_ok{false};
    std::unique_ptr<TRRecordingJob> m_job;
};
