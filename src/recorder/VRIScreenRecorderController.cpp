#include "recorder/VRIScreenRecorderController.h"

#include "foundation/TRLogManager.h"
#include "foundation/TRNotificationCenter.h"
#include "foundation/TRScheduler.h"
#include "foundation/TRUserAlerts.h"
#include "recorder/VRIRecorderStrings.h"
#include "upload/TRProgressTracker.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <cstdio>

namespace {
QString processingFailedText()
{
    return QStringLiteral("Screencast recording failed, contact with developers and check movies folder.");
}

// Moves the file over the target in one step: a rename on one file system, else a copy next to
// the target that is then renamed over it.
bool replaceFile(const QString& source, const QString& target)
{
    if (std::rename(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) == 0)
        return true;
    const QString beside = target + QStringLiteral(".part");
    QFile::remove(beside);
    if (!QFile::copy(source, beside))
        return false;
    if (std::rename(QFile::encodeName(beside).constData(), QFile::encodeName(target).constData()) != 0) {
        QFile::remove(beside);
        return false;
    }
    return true;
}
} // namespace

VRIScreenRecorderController::VRIScreenRecorderController(Environment environment, ReadyToShow sender, QObject* parent)
    : QObject(parent)
    , m_env(std::move(environment))
    , m_sender(std::move(sender))
{
}

VRIScreenRecorderController::~VRIScreenRecorderController()
{
    m_env.scheduler.cancel(m_startTimer);
    m_stopProcessing = true;
    if (m_job) {
        m_cancelling = true;
        m_job->finish();
        m_job.reset(); // waits for the writer
        QFile::remove(m_filePath);
    }
    m_cast.reset();
    if (m_worker.joinable())
        m_worker.join();
    if (m_tracked)
        m_env.tracker.removeItem(this);
}

bool VRIScreenRecorderController::isSystemSound(const QString& source)
{
    return source.endsWith(QLatin1String(".monitor"));
}

QRect VRIScreenRecorderController::cropRect(const QRect& area, const QRect& screen)
{
    QRect crop = area.isNull() ? screen : area.adjusted(-1, -1, 1, 1).intersected(screen);
    crop.setWidth(crop.width() - crop.width() % 2);
    crop.setHeight(crop.height() - crop.height() % 2);
    return crop;
}

QStringList VRIScreenRecorderController::orderedSources(const std::optional<QString>& audio1,
                                                        const std::optional<QString>& audio2)
{
    QStringList sources;
    for (const auto& source : {audio1, audio2})
        if (source && !source->isEmpty() && !sources.contains(*source))
            sources << *source;
    if (sources.size() == 2 && isSystemSound(sources[1]) && !isSystemSound(sources[0]))
        sources.swapItemsAt(0, 1);
    return sources;
}

TRRecordingQuality VRIScreenRecorderController::qualityOf(const std::optional<QString>& preset)
{
    if (preset == QLatin1String("AVCaptureSessionPresetLow"))
        return TRRecordingQuality::Low;
    if (preset == QLatin1String("AVCaptureSessionPresetMedium"))
        return TRRecordingQuality::Medium;
    if (preset == QLatin1String("AVCaptureSessionPresetPhoto"))
        return TRRecordingQuality::Photo;
    return TRRecordingQuality::High;
}

QRect VRIScreenRecorderController::castArea(const QRect& crop, const QRect& monitor)
{
    const QRect shown = crop.intersected(monitor);
    if (shown.isEmpty())
        return {};
    return shown.translated(-monitor.topLeft());
}

QString VRIScreenRecorderController::otherMonitorText()
{
    return VRIRecorderStrings::russian()
               ? QStringLiteral("Рабочий стол передаёт другой экран, не тот, где рамка записи: ничего не записано. "
                                "При следующей записи рабочий стол снова спросит, какой экран передавать.")
               : QStringLiteral("The desktop shares another screen than the one the recording frame is on: nothing "
                                "was recorded. At the next recording the desktop asks again which screen to share.");
}

QString VRIScreenRecorderController::processingTooltipText()
{
    return VRIRecorderStrings::russian() ? QStringLiteral(" Видео обрабатывается")
                                         : QStringLiteral(" Processing a screencast");
}

void VRIScreenRecorderController::initControllerWithRecordingScreen(const Recording& recording)
{
    const QStringList sources = orderedSources(recording.audio1, recording.audio2);
    m_systemAudio = !sources.isEmpty() && isSystemSound(sources.first());
    m_videoRecorded = false;
    m_cancelling = false;
    m_handedOver = false;
    m_filePath = recording.filePath;
    m_request.display = recording.display;
    m_screen = recording.screen;
    m_request.area = cropRect(recording.area, recording.screen);
    m_request.cast.reset();
    m_request.framerate = std::clamp(recording.framerate, 5, 60);
    m_request.drawCursor = recording.captureCursor;
    m_request.drawClicks = recording.captureClicks;
    m_request.quality = qualityOf(recording.quality);
    m_request.audioSources = sources;
    m_request.output = recording.filePath;
    if (QFileInfo::exists(m_filePath) && !QFile::remove(m_filePath))
        m_env.log.addError(QStringLiteral("VRIScreenRecorderController"),
                           QStringLiteral("%1 cannot be removed").arg(m_filePath), std::nullopt, TR_LOG_ORIGIN);
    m_startTimer = m_env.scheduler.singleShot(std::chrono::milliseconds(200), [this] { recordingStart(); });
}

void VRIScreenRecorderController::recordingStart()
{
    m_startTimer = 0;
    if (m_job || m_cancelling || m_cast)
        return;
    TRError error;
    TRRecordingCodec* codec = m_env.codec(&error);
    if (!codec) {
        m_env.log.addError(error.domain, error.description, std::nullopt, TR_LOG_ORIGIN);
        reportFailure(QStringLiteral("Video recording error"),
                      QStringLiteral("Program can't record video") + QLatin1Char('\n') + error.description, {});
        emit recordingFailed(error.description);
        return;
    }
    if (m_env.monitorCast) {
        startCast(codec);
        return;
    }
    m_job = codec->record(m_request, jobEvents());
}

TRRecordingJob::Events VRIScreenRecorderController::jobEvents()
{
    TRRecordingJob::Events events;
    events.started = [this] {
        QMetaObject::invokeMethod(
            this, [this] { m_env.notifications.post(startNotification); }, Qt::QueuedConnection);
    };
    events.finished = [this](bool ok, const TRError& error) {
        QMetaObject::invokeMethod(
            this, [this, ok, error] { finished(ok, error); }, Qt::QueuedConnection);
    };
    return events;
}

void VRIScreenRecorderController::startCast(TRRecordingCodec* codec)
{
    m_cast = m_env.monitorCast();
    m_castStarting = true;
    m_cast->start(
        m_request.drawCursor, m_request.framerate,
        [this, codec](const TRMonitorCast::Started& started) { castStarted(codec, started); },
        [this](const QString& reason) {
            m_env.log.addActivity(QStringLiteral("The desktop ended the screen cast: %1").arg(reason), TR_LOG_ORIGIN);
            // What was recorded is kept: the recording is completed as at a stop.
            if (m_job && !m_cancelling)
                emit sourceEnded();
        });
}

void VRIScreenRecorderController::castStarted(TRRecordingCodec* codec, const TRMonitorCast::Started& started)
{
    m_castStarting = false;
    if (m_cancelling)
        return dropCast();
    const QString title = VRIRecorderStrings::russian() ? QStringLiteral("Сбой при записи видео")
                                                        : QStringLiteral("Video recording failed");
    if (!started.pictures) {
        // Nothing was recorded and no file was made; the user hears why.
        if (started.cancelled)
            m_env.log.addActivity(started.refusal, TR_LOG_ORIGIN);
        else
            m_env.log.addError(QStringLiteral("VRIScreenRecorderController"), started.refusal, std::nullopt,
                               TR_LOG_ORIGIN);
        dropCast();
        reportFailure(title, started.refusal, {});
        emit recordingFailed(started.refusal);
        return;
    }
    // A desktop that names no size casts the monitor the frame is on at its size.
    const QRect monitor = started.monitor.size().isEmpty() ? QRect(started.monitor.topLeft(), m_screen.size())
                                                           : started.monitor;
    const QRect area = castArea(m_request.area, monitor);
    if (area.isEmpty()) {
        m_env.log.addError(QStringLiteral("VRIScreenRecorderController"),
                           QStringLiteral("The cast monitor (%1,%2 %3x%4) does not show the recorded area")
                               .arg(monitor.x())
                               .arg(monitor.y())
                               .arg(monitor.width())
                               .arg(monitor.height()),
                           std::nullopt, TR_LOG_ORIGIN);
        m_cast->forgetChoice();
        dropCast();
        reportFailure(title, otherMonitorText(), {});
        emit recordingFailed(otherMonitorText());
        return;
    }
    m_request.cast = started.pictures;
    m_request.castMonitor = monitor.size();
    m_request.area = area;
    m_job = codec->record(m_request, jobEvents());
}

void VRIScreenRecorderController::dropCast()
{
    m_castStarting = false;
    m_cast.reset();
}

void VRIScreenRecorderController::recordingPause()
{
    if (m_job)
        m_job->pause();
}

void VRIScreenRecorderController::recordingContinue()
{
    if (m_job)
        m_job->resume();
}

void VRIScreenRecorderController::recordingFinish()
{
    m_env.scheduler.cancel(m_startTimer);
    m_startTimer = 0;
    // A cast the desktop has not started yet is given up: nothing was recorded.
    if (m_castStarting)
        dropCast();
    if (m_job)
        m_job->finish();
}

void VRIScreenRecorderController::recordingCancel()
{
    m_cancelling = true;
    m_env.scheduler.cancel(m_startTimer);
    m_startTimer = 0;
    if (m_castStarting)
        dropCast();
    if (m_job)
        m_job->finish(); // the file goes once the writer is done with it (finished())
}

void VRIScreenRecorderController::finished(bool ok, const TRError& error)
{
    m_job.reset();
    // The desktop stops sharing the screen once the movie is complete.
    m_cast.reset();
    if (m_cancelling) {
        QFile::remove(m_filePath);
        return;
    }
    if (!ok) {
        m_env.log.addError(error.domain, error.description, std::nullopt, TR_LOG_ORIGIN);
        const bool noSpace = error.description.contains(QLatin1String("No space left"));
        const QString title = VRIRecorderStrings::russian() ? QStringLiteral("Сбой при записи видео")
                                                            : QStringLiteral("Video recording failed");
        QString text = error.description;
        if (noSpace)
            text = VRIRecorderStrings::russian()
                       ? QStringLiteral("Похоже, что у вас недостаточно свободного места на диске для записи видео.\n"
                                        "Пожалуйста, удалите ненужные файлы и попробуйте еще раз.")
                       : QStringLiteral("Looks like you don't have enough space to record the video.\n"
                                        "Delete unnecessary files to make more free space and try again, please.");
        reportFailure(title, text, QFileInfo::exists(m_filePath) ? m_filePath : QString());
        emit recordingFailed(error.description);
        return;
    }
    m_videoRecorded = true;
    volumeUp(m_filePath);
}

void VRIScreenRecorderController::volumeUp(const QString& path)
{
    TRError error;
    TRRecordingCodec* codec = m_env.codec(&error);
    const std::optional<TRMovieFacts> facts = codec ? codec->probe(path) : std::nullopt;
    if (!m_systemAudio || !facts || facts->audioStreams == 0) {
        openVideoWithoutSound(path);
        return;
    }
    m_processing = true;
    m_progress = 0;
    m_tracked = !(m_env.showAnimationProgress && m_env.showAnimationProgress());
    if (m_tracked) {
        m_env.tracker.addItem(this);
        m_env.tracker.startLoadingAnimation();
        m_env.tracker.progressChanged();
    }
    if (m_env.tooltip)
        m_env.tooltip(processingTooltipText());
    // Each recording works in a folder of its own, so two post-processings never meet.
    const QString folder
        = QDir(m_env.tmpDir)
              .filePath(QStringLiteral("recording-") + QUuid::createUuid().toString(QUuid::WithoutBraces));
    const double originalDuration = facts->duration;
    m_worker = std::thread([this, codec, path, folder, originalDuration] {
        QString description;
        bool ok = QDir().mkpath(folder);
        const QString finalMovie = QDir(folder).filePath(QStringLiteral("final_movie.mp4"));
        TRError failure;
        ok = ok
             && codec->boostSystemSound(
                 path, finalMovie, systemSoundGain, m_stopProcessing,
                 [this](double fraction) {
                     m_progress = fraction;
                     m_env.tracker.progressChanged();
                 },
                 &failure);
        if (!ok)
            description = failure.description;
        // The result replaces nothing until it is known to be a whole movie.
        if (ok) {
            const std::optional<TRMovieFacts> result = codec->probe(finalMovie);
            ok = result && result->videoStreams == 1 && result->audioStreams == 1 && result->duration > 0
                 && result->duration >= originalDuration - 0.5;
            if (!ok)
                description = QStringLiteral("The processed movie is incomplete");
        }
        if (ok && !replaceFile(finalMovie, path)) {
            ok = false;
            description = QStringLiteral("The processed movie cannot be put in place of %1").arg(path);
        }
        QDir(folder).removeRecursively();
        QMetaObject::invokeMethod(
            this, [this, ok, path, description] { postProcessed(ok, path, description); }, Qt::QueuedConnection);
    });
}

void VRIScreenRecorderController::postProcessed(bool ok, const QString& path, const QString& description)
{
    if (m_worker.joinable())
        m_worker.join();
    m_processing = false;
    if (m_tracked) {
        m_tracked = false;
        m_env.tracker.removeItem(this);
        m_env.tracker.stopLoadingAnimation();
        m_env.tracker.progressChanged();
    }
    if (!ok && m_processingCancelled) {
        // The user stopped the processing: the movie is as it was recorded, and it is shown.
        m_env.log.addActivity(QStringLiteral("The processing of %1 was cancelled").arg(path), TR_LOG_ORIGIN);
        openVideoWithoutSound(path);
        return;
    }
    if (!ok) {
        // The recording stays as it was recorded.
        m_env.log.addError(QStringLiteral("VRIScreenRecorderController"), description, std::nullopt, TR_LOG_ORIGIN);
        reportFailure(VRIRecorderStrings::russian() ? QStringLiteral("Сбой при записи видео")
                                                    : QStringLiteral("Video recording failed"),
                      processingFailedText(), path);
        emit recordingFailed(description);
        return;
    }
    openVideoWithoutSound(path);
}

void VRIScreenRecorderController::openVideoWithoutSound(const QString& path)
{
    if (m_handedOver)
        return;
    m_handedOver = true;
    if (m_sender)
        m_sender(path);
}

void VRIScreenRecorderController::reportFailure(const QString& title, const QString& text, const QString& keptAt)
{
    m_env.alerts.showProblem(title, text, keptAt);
}

TRProgress VRIScreenRecorderController::currentProgress() const
{
    return TRProgress::instanceWithSingleProgress(m_progress.load(), QStringLiteral("Processing"),
                                                  QStringLiteral("movie"));
}

bool VRIScreenRecorderController::cancelProgress()
{
    m_processingCancelled = true;
    m_stopProcessing = true;
    return true;
}

bool VRIScreenRecorderController::isDone() const
{
    return !m_startTimer && !m_job && !m_processing && !m_castStarting;
}
