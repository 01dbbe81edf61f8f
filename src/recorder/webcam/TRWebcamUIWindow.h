#pragma once

#include <QWidget>

#include <cstdint>
#include <map>

class TRAnimatedTimeClock;
class TRCaptureDevices;
class TRCameras;
class TRLogManager;
class TRRecordTimer;
class TRScheduler;
class TRWebcamButton;
class TRWebcamOptions;
class TRWebcamUIControlProtocol;

// The webcam's controls over its picture: the buttons, the camera and microphone panel, the
// photo countdown and the clip's running time. Four states: ready ("settings", "snap",
// "video"), the countdown ("cancel" and the clock), the photo ("resnap", "accept"), and
// recording ("stopRecord" and the time). A click beside the panel hides it.
class TRWebcamUIWindow : public QWidget {
    Q_OBJECT
public:
    struct Environment {
        TRScheduler& scheduler;
        TRLogManager& log;
        TRCameras& cameras;
        TRCaptureDevices& devices;
    };

    TRWebcamUIWindow(Environment environment, QWidget* parent);
    ~TRWebcamUIWindow() override;

    void setUidelegate(TRWebcamUIControlProtocol* delegate) { m_delegate = delegate; }
    TRWebcamOptions& settingsView() { return *m_settingsView; }
    TRWebcamButton* button(const QString& name) const;
    TRAnimatedTimeClock& clock() { return *m_animatedClock; }
    TRRecordTimer& recordTimer() { return *m_recordTimer; }

    // The buttons' commands, as a click runs them.
    void triggerActionWithButtonTitle(const QString& name);
    void snap();
    void timeClocker();
    void makePhoto();
    void cancel();
    void accept();
    void resnap();
    void video();
    void stopRecord();
    void settings();
    void restoreUIToDefault();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeControls();
    void setShown(std::initializer_list<const char*> names, bool shown);

    Environment m_env;
    std::map<QString, TRWebcamButton*> m_buttons;
    TRRecordTimer* m_recordTimer;
    TRAnimatedTimeClock* m_animatedClock;
    TRWebcamOptions* m_settingsView;
    TRWebcamUIControlProtocol* m_delegate = nullptr;
    std::uint64_t m_snapTimer = 0;
    bool m_makingPicture = false;
};
