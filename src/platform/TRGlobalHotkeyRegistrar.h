#pragma once

#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QSocketNotifier;
struct xcb_connection_t;
struct _XCBKeySymbols;

// System-wide hot keys on X11: each combination of a stored key code and modifier mask is
// grabbed on the root window (with the Caps Lock and Num Lock variants), and its task runs on
// the main thread when the combination is released. Uses a connection of its own, so Qt's
// event handling never sees the grabbed keys.
class TRGlobalHotkeyRegistrar : public QObject {
    Q_OBJECT
public:
    using Task = std::function<void()>;

    // Connects to the display named (nullptr: $DISPLAY). Without a display every
    // registration is refused.
    explicit TRGlobalHotkeyRegistrar(const char* displayName = nullptr);
    ~TRGlobalHotkeyRegistrar() override;

    bool hasDisplay() const { return m_connection != nullptr; }

    // False when the combination is registered already, has no key on this keyboard, or
    // another program holds it.
    bool registerHotkey(std::uint16_t keyCode, std::uint64_t modifierMask, Task task);
    // Removes every registration of the combination.
    void unregisterHotkey(std::uint16_t keyCode, std::uint64_t modifierMask);
    bool isRegistered(std::uint16_t keyCode, std::uint64_t modifierMask) const;

private:
    struct Registration {
        std::uint16_t keyCode;
        std::uint64_t modifierMask;
        Task task;
        std::vector<std::uint8_t> grabbedKeycodes;
        std::uint16_t xModifiers;
    };

    bool grab(Registration& registration);
    void ungrab(Registration& registration);
    void readEvents();
    void refreshLockMasks();

    xcb_connection_t* m_connection = nullptr;
    _XCBKeySymbols* m_symbols = nullptr;
    std::uint32_t m_root = 0;
    std::uint16_t m_numLockMask = 0;
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::vector<Registration> m_registrations;
    // The combination pressed and not yet released.
    struct Armed {
        std::uint8_t keycode;
        std::uint16_t keyCode;
        std::uint64_t modifierMask;
    };
    std::optional<Armed> m_armed;
};
