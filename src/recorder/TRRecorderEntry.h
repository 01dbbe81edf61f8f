#pragma once

#include "recorder/TRRecorderAndWebcam.h"
#include "recorder/TRRecorderLibrary.h"

#include <memory>

// The recorder library's functions, handed to the program the first time it records or opens
// the webcam: the recording frame, its settings and controls and the webcam window, none of
// which a program waiting in the tray needs.
struct TRRecorderFunctions {
    // The recorder and webcam over the program's parts; the frame and the webcam window are made
    // when first asked for.
    std::unique_ptr<TRRecorderLibrary> (*make)(TRRecorderAndWebcam::Environment environment);
};

inline constexpr char trRecorderEntryName[] = "tavrilenRecorder";
