#pragma once

#include "app/TRRecorderOnDemand.h"
#include "app/TRVideoViewerOnDemand.h"
#include "shell/TRRoles.h"

class TRCaptureWiring;
class TRCloudAccountsWiring;
class TREditingWiring;
class TRFoundationWiring;
class TRNoticesWiring;
class TRShellWiring;
class TRUploadsWiring;

// Movies: the video viewer with its save panel, and the screen recorder and webcam, each made
// from its library when first asked for.
// The units built after it (shell) are reached only once the program runs.
class TRRecordingWiring {
    TRFoundationWiring& m_foundation;
    TRCaptureWiring& m_capture;
    TRNoticesWiring& m_notices;
    TRUploadsWiring& m_uploads;
    TRCloudAccountsWiring& m_cloud;
    TREditingWiring& m_editing;
    TRShellWiring& m_shell;
    TRRoles& m_roles;

public:
    TRRecordingWiring(TRFoundationWiring& foundation, TRCaptureWiring& capture, TRNoticesWiring& notices,
                      TRUploadsWiring& uploads, TRCloudAccountsWiring& cloud, TREditingWiring& editing,
                      TRShellWiring& shell, TRRoles& roles);
    ~TRRecordingWiring();
    TRRecordingWiring(const TRRecordingWiring&) = delete;
    TRRecordingWiring& operator=(const TRRecordingWiring&) = delete;

    // The video viewer and its save panel; their library and the window come with the first movie.
    TRVideoViewerOnDemand viewer;
    // The screen recorder and the webcam's photos and clips ("tavrilen --action Webcam"); their
    // library comes with the first recording frame or webcam window asked for.
    TRRecorderOnDemand recorder;

private:
    TRVideoSaver::Environment videoSaverEnvironment();
    VRIVideoViewer::Environment viewerEnvironment();
    VRIWindow::Environment recorderEnvironment(TRCaptureDevices& devices, TRCameras& cameras);
    TRWebcamController::Environment webcamEnvironment(TRCaptureDevices& devices, TRCameras& cameras);
    // A movie was written: the recorder's finished recording, or the viewer's save.
    void movieSaved(const QString& path);
};
