#pragma once

#include "recorder/TRCaptureDevice.h"

#include <QWidget>

#include <vector>

class QCheckBox;
class QComboBox;
class TRScheduler;
class TRWebcamOptionsDelegate;

// The webcam's camera and microphone panel: two lists and the sound switch. A change of either
// list tells the delegate which device changed.
class TRWebcamOptions : public QWidget {
    Q_OBJECT
public:
    TRWebcamOptions(TRScheduler& scheduler, QWidget* parent = nullptr);
    ~TRWebcamOptions() override;

    // Microphones named "Soundflower" or "Greatdy" are left out. The first entries are chosen
    // one second later.
    void initOptionsViewWithVideoDevicesArray(std::vector<TRCaptureDevice> cameras,
                                              std::vector<TRCaptureDevice> microphones);
    void setCamDelegate(TRWebcamOptionsDelegate* delegate) { m_delegate = delegate; }
    bool isSoundMuted() const;
    QComboBox& webcamBox() { return *m_webcamBox; }
    QComboBox& micBox() { return *m_micBox; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void afterRefresh();
    void comboBoxSelectionDidChange();

    TRScheduler& m_scheduler;
    QComboBox* m_webcamBox;
    QComboBox* m_micBox;
    QCheckBox* m_btnMuteMic;
    std::vector<TRCaptureDevice> m_webcamDevs;
    std::vector<TRCaptureDevice> m_micDevs;
    std::optional<TRCaptureDevice> m_currentWebcam;
    std::optional<TRCaptureDevice> m_currentMicrophone;
    TRWebcamOptionsDelegate* m_delegate = nullptr;
    std::uint64_t m_refreshTimer = 0;
    bool m_refreshing = false;
};
