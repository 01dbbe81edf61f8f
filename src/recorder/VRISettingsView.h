#pragma once

#include "recorder/VRISettingsModel.h"

#include <QWidget>

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;

// The recorder's settings panel: frame rate, quality, the mouse options, the webcam and two
// sound inputs. Every show reloads it from the stored values; every change is saved at once.
class VRISettingsView : public QWidget {
    Q_OBJECT
public:
    // refused: the message of a chosen device that is gone (the panel then lists afresh);
    // openGuide: opens the audio-recording guide (the help icon).
    VRISettingsView(VRISettingsModel& model, std::function<void(const QString& message)> refused,
                    std::function<void()> openGuide, QWidget* parent = nullptr);

    // Shown with its top edge centred below the point (screen coordinates).
    void showBelowPoint(const QPoint& point);
    // The form of a full-screen recording: at the origin where the user last left it; moved tells
    // where it went.
    void showFullScreenForm(const std::optional<QPoint>& origin, std::function<void(const QRect&)> moved);
    void reload();

signals:
    // The panel appeared or went away, whoever showed or hid it.
    void shownChanged(bool shown);

protected:
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QComboBox* addPopup(const char* name);
    // A device cannot feed both inputs: its entry is disabled in the other pop-up.
    void disableTakenEntries();
    void refuse(const QString& message);
    // The panel's colours follow the desktop's appearance at every show.
    void applyAppearance();

    VRISettingsModel& m_model;
    std::function<void(const QString&)> m_refused;
    QComboBox* m_frameratePopup = nullptr;
    QComboBox* m_qualityPopup = nullptr;
    QCheckBox* m_captureCursorToggle = nullptr;
    QCheckBox* m_captureClicksToggle = nullptr;
    QComboBox* m_webcamPopup = nullptr;
    QComboBox* m_audioInput1Popup = nullptr;
    QComboBox* m_audioInput2Popup = nullptr;
    bool m_filling = false;
    bool m_dark = false;
    // Below the button: a borderless bubble pointing up at it; else a titled window.
    bool m_bubble = false;
    std::function<void(const QRect&)> m_moved;
};
