#include "recorder/TRRecordingLifecycle.h"

#include "foundation/TRScheduler.h"
#include "foundation/TRUserDefaults.h"

#include <QDir>
#include <QFileInfo>

using namespace std::chrono_literals;

TRRecordingLifecycle::TRRecordingLifecycle(Environment environment)
    : m_env(std::move(environment))
{
}

TRRecordingLifecycle::~TRRecordingLifecycle()
{
    m_env.scheduler.cancel(m_guardTimer);
    m_env.scheduler.cancel(m_spaceTimer);
    m_env.scheduler.cancel(m_autosaveTimer);
}

void TRRecordingLifecycle::showRecordWindow()
{
    if (!m_env.defaults.contains(firstShowKey) && m_env.askAutosave && !m_autosaveTimer)
        m_autosaveTimer = m_env.scheduler.singleShot(1000ms, [this] { m_env.askAutosave(); });
    m_env.defaults.setValue(firstShowKey, 1);
    activateRecordHotkey();
    if (m_state != State::Hidden)
        return;
    m_state = State::Shown;
    m_env.frame.showLook(TRRecordingFrame::Look::Idle);
}

void TRRecordingLifecycle::startRecord()
{
    if (m_state != State::Shown || m_questionOpen)
        return;
    const std::optional<std::int64_t> free = m_env.freeSpace(m_env.moviesDir());
    if (free && *free <= freeSpaceQuestionLimit) {
        m_questionOpen = true;
        m_env.frame.askFreeSpace([this](bool carryOn) {
            m_questionOpen = false;
            if (carryOn && m_state == State::Shown)
                actualStartRecording();
        });
        return;
    }
    actualStartRecording();
}

void TRRecordingLifecycle::actualStartRecording()
{
    m_env.scheduler.cancel(m_guardTimer);
    if (m_env.defaults.contains(runWithoutSoundKey) || m_env.hasSoundSource() || !m_askWithoutSound) {
        prepareToRecord();
        startRecord_();
        return;
    }
    m_questionOpen = true;
    m_env.frame.askWithoutSound([this](bool carryOn, bool dontAskAgain) {
        m_questionOpen = false;
        m_askWithoutSound = !dontAskAgain;
        m_env.defaults.setValue(runWithoutSoundKey, m_askWithoutSound ? 1 : 0);
        if (m_state != State::Shown)
            return;
        if (!carryOn) {
            m_env.frame.openRecorderSettings();
            return;
        }
        prepareToRecord();
        m_guardTimer = m_env.scheduler.singleShot(500ms, [this] {
            if (m_state == State::Starting)
                startRecord_();
        });
    });
}

void TRRecordingLifecycle::prepareToRecord()
{
    m_is5secStart = true;
    m_guardTimer = m_env.scheduler.singleShot(5000ms, [this] { afterStart(); });
    m_startPlayTime = m_env.scheduler.monotonicNow();
    m_state = State::Starting;
    m_env.frame.showLook(TRRecordingFrame::Look::Recording);
    m_env.frame.setFinishActive(false);
}

void TRRecordingLifecycle::startRecord_()
{
    if (!QFileInfo::exists(m_env.moviesDir()))
        QDir().mkpath(m_env.moviesDir());
    TRScreenRecorder::Recording recording = m_env.recordingSettings();
    recording.area = m_env.frame.recordedArea();
    recording.screen = m_env.frame.recordedScreen();
    recording.filePath = getFilePathForNewMovie();
    std::erase_if(m_finishing, [](const auto& recorder) { return recorder->isDone(); });
    if (m_recorder && !m_recorder->isDone())
        m_finishing.push_back(std::move(m_recorder));
    m_recorder = m_env.makeRecorder();
    m_recorder->initControllerWithRecordingScreen(recording);
    watchFreeSpace();
}

void TRRecordingLifecycle::afterStart()
{
    // The guard timer of the question's delayed start is this one too: start first when pending.
    if (m_state == State::Starting && !m_recorder)
        startRecord_();
    m_is5secStart = false;
    m_guardTimer = 0;
    if (m_state == State::Starting)
        m_state = State::Recording;
    m_env.frame.setFinishActive(true);
}

void TRRecordingLifecycle::recordingDidStart()
{
    if (isRecording())
        m_env.frame.recordingStarted();
}

void TRRecordingLifecycle::pauseAction()
{
    if (m_state != State::Recording && m_state != State::Starting)
        return;
    m_state = State::Paused;
    m_env.frame.showLook(TRRecordingFrame::Look::Paused);
    m_env.scheduler.singleShot(100ms, [this, recorder = m_recorder.get()] {
        if (recorder && recorder == m_recorder.get() && m_state == State::Paused)
            recorder->recordingPause();
    });
}

void TRRecordingLifecycle::unpauseAction()
{
    if (m_state != State::Paused)
        return;
    m_state = m_is5secStart ? State::Starting : State::Recording;
    m_env.frame.showLook(TRRecordingFrame::Look::Recording);
    m_env.scheduler.singleShot(100ms, [this, recorder = m_recorder.get()] {
        if (recorder && recorder == m_recorder.get())
            recorder->recordingContinue();
    });
}

void TRRecordingLifecycle::stopRecording()
{
    if (!isRecording() || m_is5secStart || m_env.scheduler.monotonicNow() - m_startPlayTime < 3000ms)
        return;
    m_env.scheduler.cancel(m_spaceTimer);
    m_state = State::Shown;
    m_env.frame.showLook(TRRecordingFrame::Look::Idle);
    if (m_recorder)
        m_recorder->recordingFinish();
    hideRecordWindow();
}

bool TRRecordingLifecycle::endedRecording(const TRScreenRecorder* recorder)
{
    if (!recorder || recorder != m_recorder.get() || !isRecording())
        return false;
    m_env.scheduler.cancel(m_guardTimer);
    m_env.scheduler.cancel(m_spaceTimer);
    m_guardTimer = 0;
    m_is5secStart = false;
    m_state = State::Shown;
    m_env.frame.showLook(TRRecordingFrame::Look::Idle);
    return true;
}

void TRRecordingLifecycle::recordingSourceEnded(const TRScreenRecorder* recorder)
{
    if (!endedRecording(recorder))
        return;
    m_recorder->recordingFinish();
    hideRecordWindow();
}

void TRRecordingLifecycle::hideRecordWindow()
{
    m_env.scheduler.cancel(m_guardTimer);
    m_env.scheduler.cancel(m_spaceTimer);
    m_is5secStart = false;
    // A question still open is dropped with the frame; its late answer finds the frame hidden.
    m_questionOpen = false;
    if (isRecording() && m_recorder)
        m_recorder->recordingCancel();
    // The hot key goes with the frame: it must not start a recording of a hidden frame.
    m_env.unregisterHotkeys();
    if (m_state == State::Hidden)
        return;
    m_state = State::Hidden;
    m_env.frame.hideFrame();
}

void TRRecordingLifecycle::screenCastReadyToShowWithFilePath(const QString& path)
{
    m_env.movieSaved(path);
    m_env.scheduler.singleShot(1000ms, [this, path] { m_env.showMovie(path); });
}

void TRRecordingLifecycle::recordingFailed(const TRScreenRecorder* recorder)
{
    if (!endedRecording(recorder))
        return;
    m_env.frame.waitForStart();
    m_env.frame.setFinishActive(true);
    // The recording's hot keys go; "Record/Pause" starts again.
    m_env.unregisterHotkeys();
    activateRecordHotkey();
}

void TRRecordingLifecycle::activateRecordHotkey()
{
    m_env.registerRecordHotkey([this] {
        if (m_state == State::Shown)
            startRecord();
    });
}

QString TRRecordingLifecycle::getFilePathForNewMovie() const
{
    const QDir folder(m_env.moviesDir());
    const QString name = m_env.movieName();
    QString path = folder.filePath(name + QStringLiteral(".mp4"));
    for (unsigned long n = 1; QFileInfo::exists(path); ++n)
        path = folder.filePath(QStringLiteral("%1_%2.mp4").arg(name).arg(n));
    return path;
}

void TRRecordingLifecycle::watchFreeSpace()
{
    m_env.scheduler.cancel(m_spaceTimer);
    m_spaceTimer = m_env.scheduler.repeating(1000ms, [this] {
        const std::optional<std::int64_t> free = m_env.freeSpace(m_env.moviesDir());
        if (!free || *free >= freeSpaceStopLimit || !isRecording())
            return;
        m_env.scheduler.cancel(m_spaceTimer);
        // What was written is kept: the recording is finished, not cancelled.
        m_state = State::Shown;
        m_is5secStart = false;
        m_env.frame.showLook(TRRecordingFrame::Look::Idle);
        if (m_recorder)
            m_recorder->recordingFinish();
        m_env.frame.tellUser(QStringLiteral("Video recording failed"),
                             QStringLiteral("Looks like you don't have enough space to record the video.\n"
                                            "Delete unnecessary files to make more free space and try again, please."));
        hideRecordWindow();
    });
}
