#pragma once

#include "foundation/TRError.h"
#include "recorder/TRRecordingCodec.h"

#include <atomic>
#include <memory>
#include <utility>

namespace tavrilen::test {

// What a recording job told of its start and end (from the threads it runs on).
struct RecordingOutcome {
    std::atomic<bool> started{false};
    std::atomic<bool> finished{false};
    std::atomic<bool> ok{false};
    TRError error;
};

// The codec's recording of the request, whose events are kept in outcome.
inline std::unique_ptr<TRRecordingJob> startRecording(TRRecordingCodec& codec, const TRRecordingRequest& request,
                                                      RecordingOutcome& outcome)
{
    TRRecordingJob::Events events;
    events.started = [&outcome] { outcome.started = true; };
    events.finished = [&outcome](bool ok, const TRError& error) {
        outcome.error = error;
        outcome.ok = ok;
        outcome.finished = true;
    };
    return codec.record(request, std::move(events));
}

} // namespace tavrilen::test
