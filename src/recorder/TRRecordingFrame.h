#pragma once

#include <QRect>
#include <QString>

#include <functional>

// What the recording life cycle asks of the recording frame window (VRIWindow plays it): where
// it is, its questions to the user, and how it looks in each state.
class TRRecordingFrame {
public:
    enum class Look { Idle, Recording, Paused };

    virtual ~TRRecordingFrame() = default;

    // The recorded area inside the frame's border and its display, device pixels of the root window.
    virtual QRect recordedArea() const = 0;
    virtual QRect recordedScreen() const = 0;
    // "You haven't enough space…": answers true for "Continue".
    virtual void askFreeSpace(std::function<void(bool carryOn)> answer) = 0;
    // "Video will be recorded without sound. Continue?" with "Don't ask me again".
    virtual void askWithoutSound(std::function<void(bool carryOn, bool dontAskAgain)> answer) = 0;
    // The recorder's settings, after "Cancel" of the question above.
    virtual void openRecorderSettings() = 0;
    // The frame, its controls bar and the status item in that look.
    virtual void showLook(Look look) = 0;
    // The finish button keeps its normal look while a stop would be ignored (the start guard).
    virtual void setFinishActive(bool active) = 0;
    // The recorder has started writing: the status item's counter starts.
    virtual void recordingStarted() = 0;
    // The frame and its status item go.
    virtual void hideFrame() = 0;
    // The recording could not be made: the frame (in its idle look) stands shown again, waiting
    // for a start, and the status item's counter is back at zero.
    virtual void waitForStart() = 0;
    // Something the user must hear of (a full disk).
    virtual void tellUser(const QString& title, const QString& text) = 0;
};
