#pragma once

class QWidget;

// The recorder library's recording frame and webcam window, as the program reaches them once the
// library is loaded (TRRecorderEntry). Each is made the first time it is asked for.
class TRRecorderLibrary {
public:
    virtual ~TRRecorderLibrary() = default;

    // Makes the recording frame on first use and shows it at the stored recording rectangle.
    virtual void showRecordWindow() = 0;
    // The recording frame; none before it was made.
    virtual QWidget* recordingWindow() const = 0;
    // Opens the webcam window; while it is open, nothing happens.
    virtual void showWebcam() = 0;
};
