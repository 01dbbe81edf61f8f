#pragma once

#include <QRect>
#include <QString>

#include <optional>

// One recording as the recording frame steers it (VRIScreenRecorderController plays it).
class TRScreenRecorder {
public:
    // What the set-up takes.
    struct Recording {
        QString display; // the X display
        QRect screen; // the recorded display, device pixels of the root window
        QRect area; // the area to record, device pixels of the root window; a null one: the whole display
        QString filePath; // the movie to write
        std::optional<QString> audio1; // PulseAudio source names
        std::optional<QString> audio2;
        int framerate = 60;
        bool captureCursor = true;
        bool captureClicks = false;
        // The recorder settings' "Quality" (a capture preset's name); none or another: High.
        std::optional<QString> quality;
    };

    virtual ~TRScreenRecorder() = default;

    // Set-up; the recording starts itself 0.2 s later.
    virtual void initControllerWithRecordingScreen(const Recording& recording) = 0;
    virtual void recordingPause() = 0;
    virtual void recordingContinue() = 0;
    virtual void recordingFinish() = 0;
    // The recording is discarded.
    virtual void recordingCancel() = 0;
    // Nothing more will come of it: its movie was handed over, it failed, or it was cancelled
    // (its writer finished and any processing ended). Until then it must be kept.
    virtual bool isDone() const = 0;
};
