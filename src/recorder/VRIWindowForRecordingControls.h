#pragma once

#include "widgets/VRICompositeButtonProtocol.h"

#include <QWidget>

class VRICompositeButton;
class VRIComposeButtonWithIcon;

// The small bar beside the recorded area while a recording runs: arrow, rectangle, finish and
// pause, drawn in the recorder's button art. Its commands go to the recording frame through the
// signals.
class VRIWindowForRecordingControls : public QWidget, public VRICompositeButtonProtocol {
    Q_OBJECT
public:
    VRIWindowForRecordingControls();

    // Below the frame, centred; in the display's bottom-left corner when there is no room. The
    // buttons start unchecked and normal.
    void placeFor(const QRect& frame, const QRect& screen);
    // The pause button is checked exactly while the recording is paused.
    void setPaused(bool paused);
    bool isOnPause() const { return !m_running; }
    void uncheckDrawingButtons();
    // While inactive (the start guard, when a stop is ignored) the finish button keeps its
    // normal look under the pointer; it takes the hover look again as soon as it is active.
    void setFinishActive(bool active);
    // What a click on the arrow or rectangle button does, for the "Arrow" and "Rectangle" hot
    // keys: the first press arms the shape, the next cancels it.
    void arrowAction();
    void rectAction();
    // The plain background of the bar in a display's corner.
    void setIsFullScreenInterface(bool fullScreen);

    VRIComposeButtonWithIcon* arrowButton() const { return m_arrowButton; }
    VRIComposeButtonWithIcon* rectButton() const { return m_rectButton; }
    VRICompositeButton* recordButton() const { return m_recordButton; }
    VRIComposeButtonWithIcon* pauseButton() const { return m_pauseButton; }

    // The buttons need nothing of the bar while they are held.
    void lockMouseActions() override { }
    void unlockMouseActions() override { }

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
    VRIComposeButtonWithIcon* iconButton(const QRect& frame, const QString& icon, int centerW);
    void drawingAction(int kind);
    void pauseClicked();

    VRIComposeButtonWithIcon* m_arrowButton = nullptr;
    VRIComposeButtonWithIcon* m_rectButton = nullptr;
    VRICompositeButton* m_recordButton = nullptr;
    VRIComposeButtonWithIcon* m_pauseButton = nullptr;
    bool m_running = true;
    bool m_isFullScreen = false;
};
