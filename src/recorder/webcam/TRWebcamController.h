#pragma once

#include "recorder/TRClipWriter.h"
#include "recorder/webcam/TRCameraFeed.h"
#include "recorder/webcam/TRWebcamOptionsDelegate.h"
#include "recorder/webcam/TRWebcamUIControlProtocol.h"

#include <QObject>
#include <QPointer>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

class TRCameras;
class TRCaptureDevices;
class TRFilenameTemplate;
class TRImage;
class TRLogManager;
class TRScheduler;
class TRWebcamUIWindow;
class webcamMain;

// The webcam's photos and clips: opens the webcam window over the default camera, takes a
// photo at the end of the countdown and hands an accepted one to the after-capture road, and
// records clips of the camera's picture (H.264, no sound, 25 pictures a second from time zero)
// into the movie folder, handing a finished clip to the video viewer once it is complete.
// Closing the window tears everything down, finishing a clip that is being recorded.
class TRWebcamController : public QObject, private TRWebcamUIControlProtocol, private TRWebcamOptionsDelegate {
    Q_OBJECT
public:
    struct Environment {
        TRScheduler& scheduler;
        TRLogManager& log;
        TRFilenameTemplate& titles;
        TRCameras& cameras;
        TRCaptureDevices& devices;
        std::function<QString()> moviesDir;
        // The after-capture road (the settings' action: editor, save, upload, …).
        std::function<void(const std::shared_ptr<TRImage>& image)> imageAction;
        std::function<void(const QString& path)> openVideoAtPath;
        std::function<std::unique_ptr<TRClipWriter>(const QString& path, const QSize& size, int framesPerSecond,
                                                    TRError* error)>
            writeClip;
        // A problem the user must hear of (a camera that failed, a clip that was not written).
        std::function<void(const QString& text)> tellUser;
    };

    static constexpr int clipFramesPerSecond = 25;

    explicit TRWebcamController(Environment environment);
    ~TRWebcamController() override;

    // The status menu's command: opens the window unless it is open.
    void showWebcam();
    void makeVisible();
    bool isVisible() const;
    bool isRecording() const { return m_videoIsRecording.load(); }
    webcamMain* mainWindow() const { return m_mainWindow.get(); }
    TRWebcamUIWindow* controls() const { return m_uiWindow; }
    std::shared_ptr<TRImage> currentImage() const { return m_currentImage; }
    // A free path for a new clip in the movie folder, the file made there (empty: none could be).
    QString getFilePathForNewMovie(TRError* error);

    // TRWebcamUIControlProtocol
    void makePhoto() override;
    void retakePhoto() override;
    void openImageInEditor() override;
    void startRecording() override;
    void stopRecording() override;

signals:
    // A clip was completed and handed over (or failed): tests and the window wait for it.
    void clipFinished(const QString& path, bool ok);

private:
    // TRWebcamOptionsDelegate
    void changeWebcameraPrefs(const std::optional<TRCaptureDevice>& camera,
                              const std::optional<TRCaptureDevice>& microphone) override;
    void soundMuting() override;

    void turnWebcameraOnWithWebcamera(const QString& uniqueId);
    // The clip's writer is finished on a thread of its own; the clip is handed over from there.
    void finishClip();
    void closeWebcam();

    // What the camera's thread shares with the main thread while a clip is written.
    struct Clip {
        std::mutex mutex;
        std::unique_ptr<TRClipWriter> writer;
        std::int64_t frames = 0;
        bool failed = false;
        QString path;
    };

    Environment m_env;
    TRCameraFeed m_feed;
    std::unique_ptr<webcamMain> m_mainWindow;
    TRWebcamUIWindow* m_uiWindow = nullptr;
    QString m_cameraId;
    std::shared_ptr<TRImage> m_currentImage;
    std::atomic<bool> m_videoIsRecording{false};
    // The clip being recorded, as the camera's thread finds it.
    std::mutex m_clipMutex;
    std::shared_ptr<Clip> m_clip;
};
