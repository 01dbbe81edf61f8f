#pragma once

#include "preferences/TRSettingsPane.h"

#include <functional>
#include <memory>
#include <vector>

class QComboBox;
class QLabel;
class TRHotkey;
class TRHotkeyChangeButton;
class TRHotkeyDeleteButton;
class TRNotificationCenter;
class TRSettingsManager;

// The Hot keys pane: one row per global hot key (caption, the button showing its combination,
// a cross that removes it) and the choice of what the clipboard hot key does. Clicking a row's
// button records: every global hot key is let go meanwhile, so pressing one only records it;
// the next key with a modifier becomes the row's combination, unless another active hot key
// has it (that press is ignored and the row goes on recording). Escape or a key without a
// modifier ends the recording unchanged. Every change is stored at once.
class TRSettingsHotkeysView : public TRSettingsPane {
public:
    struct Environment {
        TRSettingsManager& settings;
        // Registers every active hot key with the desktop again / lets every one go / lets one go.
        std::function<void()> turnOn;
        std::function<void()> turnOff;
        std::function<void(const TRHotkey&)> turnOffHotkey;
        // The status menu shows the hot keys as they are now.
        std::function<void()> printHotkeys;
        // A setting was changed: it is written a moment later.
        std::function<void()> settingsChanged;
        TRNotificationCenter* notifications = nullptr;
        bool russian = false;
        // Whether the desktop gave the hot key's combination to this program (another program
        // may hold it); such a row says so.
        std::function<bool(const TRHotkey&)> isRegistered;
        // Where the desktop keeps the program's hot keys, or how to bind them there (a Wayland
        // session); empty: the program holds them itself.
        QString desktopNote;
        // Asks the desktop again whether the program may take screenshots (a Wayland session);
        // none: the pane offers no such button.
        std::function<void()> askScreenshotPermission;
    };

    TRSettingsHotkeysView(Environment environment, QSize size, QWidget* parent = nullptr);
    ~TRSettingsHotkeysView() override;

    void restore() override;
    // A recording in progress ends unchanged (the window hides).
    void commitAllChanges();

    bool isRecording() const { return m_currentHotkey != nullptr; }
    TRHotkeyChangeButton* buttonForKey(const QString& key) const;
    TRHotkeyDeleteButton* deleteButtonForKey(const QString& key) const;
    // The caption texts of the rows, by hot key (tests read what a user reads).
    QString titleForKey(const QString& key) const;

    // The rows' hot keys, from the top of the pane down.
    static QStringList rowKeysFromTop();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    struct Row;
    void populateComponents(int width);
    void changeHotkey(TRHotkeyChangeButton* button);
    void keyDown(int key, Qt::KeyboardModifiers modifiers);
    void deleteHotkey(TRHotkeyDeleteButton* button);
    void selectClipBoardMode();
    void cancel();
    void startRecording(TRHotkeyChangeButton* button);
    void updateLabelForButton(TRHotkeyChangeButton* button);
    std::shared_ptr<TRHotkey> hotkeyForKey(const QString& key) const;

    Environment m_env;
    const int m_height;
    TRHotkeyChangeButton* m_currentButton = nullptr;
    std::shared_ptr<TRHotkey> m_currentHotkey;
    std::vector<TRHotkeyChangeButton*> m_buttons;
    std::vector<TRHotkeyDeleteButton*> m_deleteButtons;
    QComboBox* m_clipboardMode = nullptr;
};
