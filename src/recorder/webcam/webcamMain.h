#pragma once

#include "widgets/TRCustomTopbarWindow.h"

class TRBusySpinner;
class TRWebcamPreview;
class TRWebcamUIWindow;

// The webcam window: its own title bar ("Webcamera"), the camera's picture, and the controls
// over it. Closing it tells the controller (and only hides it).
class webcamMain : public TRCustomTopbarWindow {
    Q_OBJECT
public:
    webcamMain();

    TRWebcamPreview& preview() { return *m_preview; }
    // The controls stand over the picture; set once.
    void setControls(TRWebcamUIWindow* controls);
    // Key and in front.
    void showWindow();
    // No picture can come (no camera, or it cannot be opened): the reason stands in its place
    // and nothing spins.
    void showProblem(const QString& reason);

signals:
    void trWindowClose();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    TRWebcamPreview* m_preview;
    TRWebcamUIWindow* m_controls = nullptr;
    // Busy until the camera's picture covers it; dropped when the window closes.
    TRBusySpinner* m_spinner;
};
