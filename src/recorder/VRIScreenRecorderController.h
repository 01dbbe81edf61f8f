#pragma once

#include "foundation/TRError.h"
#include "recorder/TRMonitorCast.h"
#include "recorder/TRRecordingCodec.h"
#include "recorder/TRScreenRecorder.h"
#include "upload/TRProgressItem.h"

#include <QObject>
#include <QRect>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

class TRLogManager;
class TRNotificationCenter;
class TRProgressTracker;
class TRScheduler;
class TRUserAlerts;

// Records one area of the screen, with up to two sound sources, into a movie in the movie
// folder; one controller per recording. When one of the sources is the system sound (a
// PulseAudio monitor source), the finished movie is post-processed on a worker: the system sound
// raised a hundred times and mixed with the other source, the video copied, the result checked
// and only then put in place of the recording. Every successful recording ends with the movie's
// path handed to the sender. While it post-processes the controller is a progress item.
class VRIScreenRecorderController : public QObject, public TRScreenRecorder, public TRProgressItem {
    Q_OBJECT
public:
    struct Environment {
        TRScheduler& scheduler;
        TRLogManager& log;
        TRUserAlerts& alerts;
        TRProgressTracker& tracker;
        TRNotificationCenter& notifications;
        // The program's temporary folder; each post-processing works in a subfolder of its own.
        QString tmpDir;
        // The recording module (TRRecordingModule::codec).
        std::function<TRRecordingCodec*(TRError*)> codec;
        // The tooltip under the tray icon while a movie is processed (shown when the appearance
        // settings show such tooltips); none leaves it out.
        std::function<void(const QString& text)> tooltip = {};
        // The appearance setting "Show animation progress": while it is on the processing is
        // no item of the status menu's progress line and starts no loading animation.
        std::function<bool()> showAnimationProgress = {};
        // On a Wayland desktop: the monitor cast each recording takes its pictures from (the
        // desktop's portal); none records the X display.
        std::function<std::unique_ptr<TRMonitorCast>()> monitorCast = {};
    };
    // The movie is complete at the path; called at most once, on the main thread.
    using ReadyToShow = std::function<void(const QString& path)>;

    // The loudness boost of the system sound: two passes of ten times.
    static constexpr double systemSoundGain = 100.0;
    static inline const QString startNotification = QStringLiteral("start video recording");

    VRIScreenRecorderController(Environment environment, ReadyToShow sender, QObject* parent = nullptr);
    // A recording still running is cancelled; a running post-processing is stopped.
    ~VRIScreenRecorderController() override;

    // Set-up: orders the sources (system sound first) and starts recording 0.2 s later.
    void initControllerWithRecordingScreen(const Recording& recording) override;
    // Opens the recording module and starts the recording on its workers.
    void recordingStart();
    void recordingPause() override;
    void recordingContinue() override;
    void recordingFinish() override;
    // The recording is discarded: its file is removed once the writer has finished with it.
    void recordingCancel() override;
    bool isDone() const override;

    // TRProgressItem: "Processing movie" while the post-processing runs.
    TRProgress currentProgress() const override;
    bool cancelProgress() override;

    // The Linux system-sound device: a sink's monitor source.
    static bool isSystemSound(const QString& source);
    // The area grown by one pixel on each side, with even width and height (H.264 wants both),
    // inside the screen; a null area gives the whole screen (evened).
    static QRect cropRect(const QRect& area, const QRect& screen);
    // The sources in track order: the system sound first.
    static QStringList orderedSources(const std::optional<QString>& audio1, const std::optional<QString>& audio2);
    // The encoding of a "Quality" preset's name; none or an unknown name is High.
    static TRRecordingQuality qualityOf(const std::optional<QString>& preset);
    // The tooltip's text while a movie is processed (with its leading space).
    static QString processingTooltipText();
    // The crop (desktop coordinates) in the cast monitor, from the monitor's top-left corner;
    // empty when the monitor does not show it.
    static QRect castArea(const QRect& crop, const QRect& monitor);
    // What the user is told when the desktop casts a monitor without the recorded area.
    static QString otherMonitorText();

    bool isRecording() const { return m_job != nullptr; }
    bool isCancelingRecording() const { return m_cancelling; }
    bool videoRecorded() const { return m_videoRecorded; }
    QString filePath() const { return m_filePath; }

signals:
    // The recording ended without a movie (a failure, already reported to the user).
    void recordingFailed(const QString& description);
    // The screen's source ended while recording (the desktop stopped its cast): what was
    // recorded is being completed, and the recording should stop.
    void sourceEnded();

private:
    TRRecordingJob::Events jobEvents();
    void startCast(TRRecordingCodec* codec);
    void castStarted(TRRecordingCodec* codec, const TRMonitorCast::Started& started);
    void dropCast();
    void finished(bool ok, const TRError& error);
    void volumeUp(const QString& path);
    void postProcessed(bool ok, const QString& path, const QString& description);
    void openVideoWithoutSound(const QString& path);
    void reportFailure(const QString& title, const QString& text, const QString& keptAt);

    Environment m_env;
    ReadyToShow m_sender;
    TRRecordingRequest m_request;
    bool m_systemAudio = false;
    std::unique_ptr<TRRecordingJob> m_job;
    // The recorded display (device pixels of the root window) and, on Wayland, the cast.
    QRect m_screen;
    std::unique_ptr<TRMonitorCast> m_cast;
    bool m_castStarting = false;
    std::uint64_t m_startTimer = 0;
    bool m_cancelling = false;
    bool m_videoRecorded = false;
    bool m_handedOver = false;
    QString m_filePath;
    std::atomic<double> m_progress{0};
    std::atomic<bool> m_stopProcessing{false};
    // The user's Cancel of the processing: the movie is handed over as recorded, no failure.
    std::atomic<bool> m_processingCancelled{false};
    bool m_processing = false;
    bool m_tracked = false;
    std::thread m_worker;
};
