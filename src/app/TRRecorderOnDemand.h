#pragma once

#include "app/TROnDemandPart.h"
#include "capture/TRAreaRecorder.h"
#include "recorder/TRRecorderEntry.h"
#include "shell/TRRecorderLink.h"

#include <QString>

#include <functional>
#include <memory>

class TRLogManager;

// The screen recorder and the webcam, made from the recorder library the first time the
// recording frame or the webcam window is asked for: a program waiting in the tray maps none of
// it. Until then there is no recording frame; the recorder's hot keys have no action (the frame
// binds them when it shows) and the tray shows no recording.
class TRRecorderOnDemand : public TRRecorderLink, public TRAreaRecorder {
public:
    struct Environment {
        std::function<TRRecorderAndWebcam::Environment()> recorder;
        TRLogManager& log;
        // Tells the user the recorder cannot be opened (its library is missing or broken).
        std::function<void(const QString&)> cannotOpen;
        // Each time the recording frame is asked for, before it shows.
        std::function<void()> showing = {};
    };

    explicit TRRecorderOnDemand(Environment env);
    ~TRRecorderOnDemand() override;

    void showRecordWindow() override;
    QWidget* recordingWindow() const override
    {
        return m_recorder.askIfMade<QWidget*>(nullptr, &TRRecorderLibrary::recordingWindow);
    }
    // The selection's delegate (the status menu) stores the area for the frame and shows it;
    // being registered is what lets Alt hand areas to the recorder at all.
    void recordArea(const QRectF&) override { }
    // Opens the webcam window ("tavrilen --action Webcam"); while it is open, nothing happens.
    void showWebcam() { m_recorder.call(&TRRecorderLibrary::showWebcam); }

private:
    Environment m_env;
    TROnDemandPart<TRRecorderFunctions, TRRecorderLibrary> m_recorder;
};
