#pragma once

#include "foundation/TRError.h"

#include <QString>

#include <atomic>
#include <functional>

// The post-processing of a recording with system sound, as one FFmpeg filter graph: the first
// sound track raised by the gain and clipped (in floating point, before any conversion), mixed
// with the second sound track when there is one, encoded as AAC; the video packets are copied.
class TRFFmpegSoundBoost {
public:
    using Progress = std::function<void(double fraction)>;

    static bool run(const QString& movie, const QString& output, double gain, const std::atomic<bool>& cancelled,
                    const Progress& progress, TRError* error);
};
