#pragma once

class QWidget;

// What the shell asks of the screen recorder: its recording frame. The recorder plays this role
// once it is built; until then the shell is given none and "Record Video" is shown disabled.
class TRRecorderLink {
public:
    virtual ~TRRecorderLink() = default;

    // Makes the recording frame on first use and shows it at the stored recording rectangle.
    virtual void showRecordWindow() = 0;
    // The recording frame; none before it was made.
    virtual QWidget* recordingWindow() const = 0;
};
