#pragma once

#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>

class QAction;
class QImage;
class QMenu;
class QSystemTrayIcon;
class TRScheduler;
class TRSettingsManager;

// The recorder's own tray item while the recording frame is shown: a recording icon with the
// elapsed time drawn beside it (a tray shows only a picture, so the counter is part of it; the
// tooltip repeats it), counting while a recording runs and frozen while it is paused, and the
// recorder's menu: start, finish, pause or resume, close, with the recording hot keys shown.
class VRICustomStatusBarView : public QObject {
    Q_OBJECT
public:
    VRICustomStatusBarView(TRScheduler& scheduler, TRSettingsManager& settings, QObject* parent = nullptr);
    ~VRICustomStatusBarView() override;

    // "00:01", "01:05", "10:00", "62:05": minutes are not limited to two digits.
    static QString counterText(int seconds);

    // The item appears with its counter at "00:00"; removeItem() takes it away.
    void addItem();
    void removeItem();
    bool hasItem() const { return m_item != nullptr; }

    void startRecording();
    void pauseRecording();
    void continueRecording();
    // The counter stops and reads "Done".
    void stopRecordingFinish();
    // A recording that could not be made: the counter is back at "00:00".
    void resetCounter();
    // The menu shows the items of a running recording or of an idle frame; the pause item reads
    // "Resume" while paused.
    void showRecordingItems(bool recording, bool paused);
    // The settings item offers to hide the recorder settings while they are shown, else to show them.
    void setSettingsShown(bool shown);
    // The full-screen item names the mode it switches to.
    void setFullScreenTitle(const QString& title);
    // The start and pause items show the "Record/Pause" hot key, the finish item the "Stop" hot
    // key; one without characters shows none. Also done whenever the menu opens.
    void printHotkeys();

    // The item's picture as the tray gets it: the icon and the counter, highlighted while the
    // menu is open, at the pixel ratio.
    QImage itemImage(qreal devicePixelRatio) const;
    bool isPressed() const { return m_isPressed; }
    void setIsPressed(bool pressed);

    int seconds() const { return m_seconds; }
    QString timeStringToDraw() const { return m_text; }
    bool isRecording() const { return m_isRecording; }
    QMenu* menu() const { return m_menu.get(); }

signals:
    void startRequested();
    void finishRequested();
    void pauseRequested();
    void closeRequested();
    void fullScreenRequested();
    void settingsRequested();

private:
    void renewCounter();
    void redraw();

    TRScheduler& m_scheduler;
    TRSettingsManager& m_settings;
    std::unique_ptr<QMenu> m_menu;
    std::unique_ptr<QSystemTrayIcon> m_item;
    QAction* m_startItem = nullptr;
    QAction* m_finishItem = nullptr;
    QAction* m_pauseItem = nullptr;
    QAction* m_fullScreenItem = nullptr;
    QAction* m_settingsItem = nullptr;
    std::uint64_t m_videoTimer = 0;
    int m_seconds = 0;
    QString m_text = QStringLiteral("00:00");
    bool m_isRecording = false;
    bool m_isPressed = false;
};
