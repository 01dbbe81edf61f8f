#include "recorder/TRRecorderAndWebcam.h"

#include "recorder/TRRecordingCodec.h"
#include "recorder/TRRecordingModule.h"

TRRecorderAndWebcam::TRRecorderAndWebcam(Environment environment)
    : m_env(std::move(environment))
    , m_cameras([] { return TRRecordingModule::codec(); }, m_env.cameraListFile)
    , m_captureDevices([] { return TRRecordingModule::codec(); }, m_cameras)
{
}

TRRecorderAndWebcam::~TRRecorderAndWebcam() = default;

void TRRecorderAndWebcam::showRecordWindow()
{
    if (!m_window)
        m_window = std::make_unique<VRIWindow>(m_env.frame(m_captureDevices, m_cameras));
    m_window->showRecordWindow();
}

QWidget* TRRecorderAndWebcam::recordingWindow() const
{
    return m_window.get();
}

void TRRecorderAndWebcam::showWebcam()
{
    if (!m_webcam) {
        TRWebcamController::Environment environment = m_env.webcam(m_captureDevices, m_cameras);
        environment.writeClip = [](const QString& path, const QSize& size, int framesPerSecond,
                                   TRError* error) -> std::unique_ptr<TRClipWriter> {
            TRRecordingCodec* codec = TRRecordingModule::codec(error);
            return codec ? codec->writeClip(path, size, framesPerSecond, error) : nullptr;
        };
        m_webcam = std::make_unique<TRWebcamController>(std::move(environment));
    }
    if (m_webcam->isVisible())
        return;
    m_webcam->showWebcam();
    m_webcam->makeVisible();
}
