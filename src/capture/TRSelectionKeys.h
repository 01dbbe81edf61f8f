#pragma once

#include <Qt>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TRHotkey;
class TRSelectionHotkeys;

// The keys an area selection answers while it has the input, as global hot keys (the overlays
// hold the keyboard too, and pass its keys here): arrows move the pointer 1 point, Ctrl+arrows
// 5; Esc and Shift+Esc cancel; Ctrl+C copies the colour under the pointer.
class TRSelectionKeys {
public:
    // Stored key codes, as hot keys keep them.
    enum KeyCode : std::uint16_t { KeyLeft = 123, KeyRight = 124, KeyDown = 125, KeyUp = 126, KeyEsc = 53, KeyC = 8 };

    struct Actions {
        // Top-left points: up is a negative dy.
        std::function<void(int dx, int dy)> movePointer;
        std::function<void()> cancel;
        std::function<void()> copyColor;
    };

    TRSelectionKeys(TRSelectionHotkeys& hotkeys, Actions actions);
    ~TRSelectionKeys();
    TRSelectionKeys(const TRSelectionKeys&) = delete;
    TRSelectionKeys& operator=(const TRSelectionKeys&) = delete;

    // All eleven keys. One that another program holds still works while the overlays hold the
    // keyboard.
    void turnOn();
    // keepEscape: Esc and Shift+Esc stay, to cancel a countdown.
    void turnOff(bool keepEscape);
    // Runs the key that is on for a key event's key and modifiers; false when none is.
    bool run(int key, Qt::KeyboardModifiers modifiers) const;

private:
    TRSelectionHotkeys& m_hotkeys;
    std::shared_ptr<TRHotkey> m_up, m_cmdUp, m_down, m_cmdDown, m_left, m_cmdLeft, m_right, m_cmdRight, m_esc,
        m_escShift, m_copy;
    std::vector<std::shared_ptr<TRHotkey>> m_on;
};
