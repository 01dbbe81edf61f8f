#pragma once

#include <QWidget>

class QPushButton;

// The small bar beside the recorded area while a recording runs: pause or resume and finish.
// Its commands go to the recording frame through the signals.
class VRIWindowForRecordingControls : public QWidget {
    Q_OBJECT
public:
    VRIWindowForRecordingControls();

    // Below the frame, centred; in the display's bottom-left corner when there is no room.
    void placeFor(const QRect& frame, const QRect& screen);
    // The pause button reads "Resume" while paused.
    void setPaused(bool paused);
    bool isOnPause() const { return !m_running; }

signals:
    void pauseAction();
    void unpauseAction();
    void finishRecording();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPushButton* m_finishButton = nullptr;
    QPushButton* m_pauseButton = nullptr;
    bool m_running = true;
};
