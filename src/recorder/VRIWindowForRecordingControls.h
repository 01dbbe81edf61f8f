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
    void uncheckDrawingButtons();

signals:
    void pauseAction();
    void unpauseAction();
    void finishRecording();
    // 0 arrow, 1 rectangle; cancelDrawing when the chosen tool's button is pressed again.
    void startDrawPrim(int kind);
    void cancelDrawing();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPushButton* m_finishButton = nullptr;
    QPushButton* m_pauseButton = nullptr;
    QPushButton* m_arrowButton = nullptr;
    QPushButton* m_rectangleButton = nullptr;
    bool m_running = true;
};
