#pragma once

#include "recorder/TRModuleCaptureDevices.h"
#include "recorder/TRRecorderLibrary.h"
#include "recorder/VRIWindow.h"
#include "recorder/webcam/TRModuleCameras.h"
#include "recorder/webcam/TRWebcamController.h"

#include <QString>

#include <functional>
#include <memory>

// The screen recorder's frame and the webcam's photos and clips, over the sound sources and
// cameras the recording module lists for both. The frame and the webcam controller are made the
// first time they are asked for and kept for the life of the process.
class TRRecorderAndWebcam final : public TRRecorderLibrary {
public:
    struct Environment {
        // What the recording frame is made over, with the devices and cameras made here.
        std::function<VRIWindow::Environment(TRCaptureDevices& devices, TRCameras& cameras)> frame;
        // What the webcam's controller is made over, the same way; its clips are written by the
        // recording module (its writeClip is set here).
        std::function<TRWebcamController::Environment(TRCaptureDevices& devices, TRCameras& cameras)> webcam;
        // A camera list file in place of the V4L2 cameras (TRModuleCameras); empty: the real ones.
        QString cameraListFile;
    };

    explicit TRRecorderAndWebcam(Environment environment);
    ~TRRecorderAndWebcam() override;

    void showRecordWindow() override;
    QWidget* recordingWindow() const override;
    void showWebcam() override;

private:
    Environment m_env;
    TRModuleCameras m_cameras;
    TRModuleCaptureDevices m_captureDevices;
    std::unique_ptr<VRIWindow> m_window;
    std::unique_ptr<TRWebcamController> m_webcam;
};
