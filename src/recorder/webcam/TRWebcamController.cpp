#include "recorder/webcam/TRWebcamController.h"

#include "foundation/TRLogManager.h"
#include "foundation/TRStrings.h"
#include "image/TRFilenameTemplate.h"
#include "image/TRImage.h"
#include "recorder/TRCameras.h"
#include "recorder/TRCaptureDevices.h"
#include "recorder/webcam/TRRecordTimer.h"
#include "recorder/webcam/TRWebcamOptions.h"
#include "recorder/webcam/TRWebcamPreview.h"
#include "recorder/webcam/TRWebcamUIWindow.h"
#include "recorder/webcam/webcamMain.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QThread>

TRWebcamController::TRWebcamController(Environment environment)
    : m_env(std::move(environment))
    , m_feed(m_env.cameras)
{
    connect(&m_feed, &TRCameraFeed::pictureArrived, this, [this] {
        if (m_mainWindow)
            m_mainWindow->preview().setLive(m_feed.latest());
    });
    connect(&m_feed, &TRCameraFeed::stoppedByItself, this, [this](const QString& why) {
        m_env.tellUser(why);
        // Before any picture came (a camera that cannot be read): the window says so, not a spinner.
        if (m_mainWindow && !m_mainWindow->preview().hasPicture())
            m_mainWindow->showProblem(why);
    });
    // The clip is written on the camera's thread, each picture at its place in 25ths of a
    // second counted from the clip's start, whatever rate the camera keeps.
    m_feed.setTap([this](const TRCameraPicture& picture) {
        if (!m_videoIsRecording.load())
            return;
        std::shared_ptr<Clip> clip;
        {
            std::lock_guard lock(m_clipMutex);
            clip = m_clip;
        }
        if (!clip)
            return;
        std::lock_guard lock(clip->mutex);
        if (clip->writer && !clip->failed)
            clip->failed = !clip->writer->append(picture, clip->frames);
        ++clip->frames;
    });
}

TRWebcamController::~TRWebcamController()
{
    m_feed.stop();
}

void TRWebcamController::showWebcam()
{
    if (isVisible())
        return;
    m_currentImage.reset();
    m_mainWindow = std::make_unique<webcamMain>();
    connect(m_mainWindow.get(), &webcamMain::trWindowClose, this, [this] { closeWebcam(); });
    m_uiWindow = new TRWebcamUIWindow(
        TRWebcamUIWindow::Environment{m_env.scheduler, m_env.log, m_env.cameras, m_env.devices}, nullptr);
    m_mainWindow->setControls(m_uiWindow);
    m_uiWindow->setUidelegate(this);
    m_uiWindow->settingsView().setCamDelegate(this);
    m_mainWindow->showWindow();
    turnWebcameraOnWithWebcamera(QString());
}

void TRWebcamController::makeVisible()
{
    if (m_mainWindow)
        m_mainWindow->showWindow();
}

bool TRWebcamController::isVisible() const
{
    return m_mainWindow && m_mainWindow->isVisible();
}

void TRWebcamController::turnWebcameraOnWithWebcamera(const QString& uniqueId)
{
    if (!uniqueId.isEmpty())
        m_cameraId = uniqueId;
    TRError error;
    if (m_feed.start(m_cameraId, &error))
        return;
    m_env.tellUser(error.description);
    if (m_mainWindow)
        m_mainWindow->showProblem(error.description.isEmpty() ? QStringLiteral("The camera cannot be opened")
                                                              : error.description);
}

void TRWebcamController::changeWebcameraPrefs(const std::optional<TRCaptureDevice>& camera,
                                              const std::optional<TRCaptureDevice>&)
{
    // The microphone is not used: clips have no sound. A change while a clip records would
    // change the clip's camera under it, so it waits.
    if (m_videoIsRecording.load())
        return;
    turnWebcameraOnWithWebcamera(camera ? camera->uniqueId : QString());
}

void TRWebcamController::soundMuting()
{
    // Clips have no sound track, whatever the switch says.
}

void TRWebcamController::makePhoto()
{
    const QImage picture = m_feed.latest();
    if (picture.isNull()) {
        m_env.tellUser(QStringLiteral("The camera gave no picture to take"));
        if (m_uiWindow)
            m_uiWindow->restoreUIToDefault();
        return;
    }
    // A JPEG photo, as the camera's still output gives.
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "JPEG", 95);
    m_currentImage = TRImage::initWithData(jpeg);
    if (m_mainWindow && m_currentImage)
        m_mainWindow->preview().setPhoto(picture.copy());
}

void TRWebcamController::retakePhoto()
{
    m_currentImage.reset();
    if (m_mainWindow)
        m_mainWindow->preview().clearPhoto();
}

void TRWebcamController::openImageInEditor()
{
    if (!m_currentImage)
        return;
    const QString item = TRStrings::text(QStringLiteral("TRWebcam"), QStringLiteral("TRSelfie"));
    m_currentImage->setTitle(m_env.titles.withItemName(item, QStringLiteral("video")));
    m_currentImage->setSource(QStringLiteral("OS X Selfie"));
    const std::shared_ptr<TRImage> image = m_currentImage;
    closeWebcam();
    m_env.imageAction(image);
}

QString TRWebcamController::getFilePathForNewMovie(TRError* error)
{
    const QString folder = m_env.moviesDir();
    QDir().mkpath(folder);
    // The template's title as a file name: no folder separators in it.
    QString name = m_env.titles.withItemName(QStringLiteral("screencast"), QStringLiteral("video"));
    name.replace(QLatin1Char('/'), QLatin1Char('-'));
    name.remove(QChar(0));
    // The file is made here and now, so no other clip or recording can take the same name.
    for (int n = -1; n < 10000; ++n) {
        const QString candidate = n < 0 ? name : QStringLiteral("%1_%2").arg(name).arg(n);
        QFile file(QDir(folder).filePath(candidate + QStringLiteral(".mp4")));
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return file.fileName();
        if (file.exists())
            continue;
        if (error)
            *error = TRError{QStringLiteral("TRWebcamController"),
                             1,
                             QStringLiteral("The clip cannot be written in %1: %2").arg(folder, file.errorString()),
                             {}};
        return {};
    }
    if (error)
        *error = TRError{
            QStringLiteral("TRWebcamController"), 2, QStringLiteral("No free name for the clip in %1").arg(folder), {}};
    return {};
}

void TRWebcamController::startRecording()
{
    if (m_videoIsRecording.load())
        return;
    TRError error;
    const QSize size = m_feed.cameraSize();
    if (size.isEmpty()) {
        m_env.tellUser(QStringLiteral("No camera is running to record from"));
        if (m_uiWindow) {
            m_uiWindow->recordTimer().stopTimer();
            m_uiWindow->restoreUIToDefault();
        }
        return;
    }
    const QString path = getFilePathForNewMovie(&error);
    std::unique_ptr<TRClipWriter> writer
        = path.isEmpty() ? nullptr : m_env.writeClip(path, size, clipFramesPerSecond, &error);
    if (!writer) {
        if (!path.isEmpty())
            QFile::remove(path);
        m_env.tellUser(error.description);
        if (m_uiWindow) {
            m_uiWindow->recordTimer().stopTimer();
            m_uiWindow->restoreUIToDefault();
        }
        return;
    }
    auto clip = std::make_shared<Clip>();
    clip->writer = std::move(writer);
    clip->path = path;
    {
        std::lock_guard lock(m_clipMutex);
        m_clip = clip;
    }
    m_videoIsRecording = true;
}

void TRWebcamController::stopRecording()
{
    if (!m_videoIsRecording.load())
        return;
    finishClip();
    closeWebcam();
}

void TRWebcamController::finishClip()
{
    m_videoIsRecording = false;
    std::shared_ptr<Clip> clip;
    {
        std::lock_guard lock(m_clipMutex);
        clip = std::move(m_clip);
        m_clip.reset();
    }
    if (!clip)
        return;
    QPointer<TRWebcamController> self(this);
    QThread* finisher = QThread::create([self, clip] {
        TRError error;
        bool ok = false;
        {
            std::lock_guard lock(clip->mutex);
            ok = !clip->failed && clip->writer && clip->writer->finish(&error);
            if (!ok && error.description.isEmpty())
                error.description = QStringLiteral("The clip could not be written");
            clip->writer.reset();
        }
        QMetaObject::invokeMethod(
            self.data(),
            [self, path = clip->path, ok, why = error.description] {
                if (!self)
                    return;
                if (ok) {
                    self->m_env.openVideoAtPath(path);
                } else {
                    QFile::remove(path);
                    self->m_env.tellUser(why);
                }
                emit self->clipFinished(path, ok);
            },
            Qt::QueuedConnection);
    });
    connect(finisher, &QThread::finished, finisher, &QObject::deleteLater);
    finisher->start();
}

void TRWebcamController::closeWebcam()
{
    // A clip still recording is completed and handed over, not left without its end.
    if (m_videoIsRecording.load())
        finishClip();
    m_feed.stop();
    m_currentImage.reset();
    if (m_mainWindow) {
        m_mainWindow->hide();
        // Deleted later: the close may come from the window's own button.
        m_mainWindow.release()->deleteLater();
    }
    m_uiWindow = nullptr;
}
