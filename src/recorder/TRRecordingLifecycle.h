#pragma once

#include "recorder/TRRecordingFrame.h"
#include "recorder/TRScreenRecorder.h"

#include <QString>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TRScheduler;
class TRUserDefaults;

// The recording life cycle of the recording frame: shown, starting (the five-second start
// guard), recording, paused, stopped; the free-space and without-sound questions, the movie's
// name, the recorder of each recording, the hand-over of the finished movie, and the
// "Record/Pause" hot key, which is held only while the frame is shown.
class TRRecordingLifecycle {
public:
    enum class State { Hidden, Shown, Starting, Recording, Paused };

    struct Environment {
        TRScheduler& scheduler;
        TRUserDefaults& defaults;
        TRRecordingFrame& frame;
        // Free bytes of the file system that holds the folder; nothing when unknown.
        std::function<std::optional<std::int64_t>(const QString& folder)> freeSpace;
        // The movie folder, and a movie's name from the file-name template (no extension).
        std::function<QString()> moviesDir;
        std::function<QString()> movieName;
        // The recording's settings: sources, frame rate, cursor (display, area, path are filled here).
        std::function<TRScreenRecorder::Recording()> recordingSettings;
        // Whether a set sound source is present now.
        std::function<bool()> hasSoundSource;
        // A new recorder for each recording; it tells readyToShow() when its movie is complete.
        std::function<std::unique_ptr<TRScreenRecorder>()> makeRecorder;
        // "Record/Pause" while the frame is shown: registered with the action, or unregistered.
        std::function<void(std::function<void()> action)> registerRecordHotkey;
        std::function<void()> unregisterHotkeys;
        // The finished movie: "Movie saved" and the viewer (or the movie folder).
        std::function<void(const QString& path)> movieSaved;
        std::function<void(const QString& path)> showMovie;
        // The autosave question, asked 1.0 s after the first show ever.
        std::function<void()> askAutosave = {};
    };

    static constexpr std::int64_t freeSpaceQuestionLimit = 5'999'999'999;
    // Below this much free space a running recording is stopped, keeping what was written.
    static constexpr std::int64_t freeSpaceStopLimit = 200ll * 1024 * 1024;
    static inline const QString runWithoutSoundKey = QStringLiteral("run video without sound");
    static inline const QString firstShowKey = QStringLiteral("video_first_show");

    explicit TRRecordingLifecycle(Environment environment);
    ~TRRecordingLifecycle();

    State state() const { return m_state; }
    bool isRecording() const
    {
        return m_state == State::Starting || m_state == State::Recording || m_state == State::Paused;
    }
    bool isInStartGuard() const { return m_is5secStart; }

    void showRecordWindow();
    // The record button, the "Record/Pause" hot key while not recording, the status item.
    void startRecord();
    void pauseAction();
    void unpauseAction();
    // Ignored within the start guard and in the first 3 seconds.
    void stopRecording();
    // A hide while recording discards the recording.
    void hideRecordWindow();
    // The recorder's "start video recording".
    void recordingDidStart();
    // The recorder's hand-over: the movie is shown 1.0 s later.
    void screenCastReadyToShowWithFilePath(const QString& path);
    // The recorder could not record (the user has been told why): when it is the running
    // recording's, the frame goes back to waiting for a start.
    void recordingFailed(const TRScreenRecorder* recorder);
    // The running recording's screen source ended (the desktop stopped sharing the screen): the
    // recording stops as at the user's stop, whatever the start guard, and its movie is kept.
    void recordingSourceEnded(const TRScreenRecorder* recorder);

    // The movie path: the template's name in the movie folder, "_1", "_2"… on a clash.
    QString getFilePathForNewMovie() const;
    TRScreenRecorder* recorder() const { return m_recorder.get(); }
    // Recorders of earlier recordings still finishing their movies.
    int finishingRecorders() const { return int(m_finishing.size()); }

private:
    // When recorder is the one recording: its timers stop and the frame shows idle again (true).
    // A report of another recorder, or of none running, changes nothing (false).
    bool endedRecording(const TRScreenRecorder* recorder);
    void actualStartRecording();
    void prepareToRecord();
    void startRecord_();
    void afterStart();
    void watchFreeSpace();
    void activateRecordHotkey();

    Environment m_env;
    State m_state = State::Hidden;
    bool m_is5secStart = false;
    bool m_askWithoutSound = true;
    bool m_questionOpen = false;
    std::chrono::milliseconds m_startPlayTime{0};
    std::uint64_t m_guardTimer = 0;
    std::uint64_t m_spaceTimer = 0;
    std::uint64_t m_autosaveTimer = 0;
    std::unique_ptr<TRScreenRecorder> m_recorder;
    // A new recording never cuts the one before short: its recorder is kept until it is done.
    std::vector<std::unique_ptr<TRScreenRecorder>> m_finishing;
};
