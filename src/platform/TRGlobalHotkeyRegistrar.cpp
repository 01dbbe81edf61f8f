#include "platform/TRGlobalHotkeyRegistrar.h"

#include "platform/TRKeyMapping.h"

#include <QSocketNotifier>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
// The XKB header names a member "explicit", which C++ reserves.
#define explicit xkb_explicit
#include <xcb/xkb.h>
#undef explicit

#include <algorithm>
#include <cstdlib>

namespace {
constexpr std::uint64_t hotkeyCommand = 0x100000;
constexpr std::uint64_t hotkeyOption = 0x80000;
constexpr std::uint64_t hotkeyControl = 0x40000;
constexpr std::uint64_t hotkeyShift = 0x20000;

// Command is Ctrl, Option is Alt, Control is Super, Shift is Shift on this desktop.
std::uint16_t xModifiersFromMask(std::uint64_t mask)
{
    std::uint16_t modifiers = 0;
    if (mask & hotkeyCommand)
        modifiers |= XCB_MOD_MASK_CONTROL;
    if (mask & hotkeyOption)
        modifiers |= XCB_MOD_MASK_1;
    if (mask & hotkeyControl)
        modifiers |= XCB_MOD_MASK_4;
    if (mask & hotkeyShift)
        modifiers |= XCB_MOD_MASK_SHIFT;
    return modifiers;
}

// The X keysym of a Qt key: Latin-1 keys map to their lower-case character, the others by table.
xcb_keysym_t keysymFromKey(Qt::Key key)
{
    if (key >= Qt::Key_Space && key <= Qt::Key_AsciiTilde) {
        if (key >= Qt::Key_A && key <= Qt::Key_Z)
            return static_cast<xcb_keysym_t>(key - Qt::Key_A + 'a');
        return static_cast<xcb_keysym_t>(key);
    }
    if (key >= Qt::Key_F1 && key <= Qt::Key_F35)
        return static_cast<xcb_keysym_t>(0xffbe + (key - Qt::Key_F1));
    switch (key) {
    case Qt::Key_Return:
        return 0xff0d;
    case Qt::Key_Enter:
        return 0xff8d;
    case Qt::Key_Tab:
        return 0xff09;
    case Qt::Key_Backspace:
        return 0xff08;
    case Qt::Key_Escape:
        return 0xff1b;
    case Qt::Key_Left:
        return 0xff51;
    case Qt::Key_Up:
        return 0xff52;
    case Qt::Key_Right:
        return 0xff53;
    case Qt::Key_Down:
        return 0xff54;
    case Qt::Key_Home:
        return 0xff50;
    case Qt::Key_End:
        return 0xff57;
    case Qt::Key_PageUp:
        return 0xff55;
    case Qt::Key_PageDown:
        return 0xff56;
    case Qt::Key_Insert:
        return 0xff63;
    case Qt::Key_Delete:
        return 0xffff;
    case Qt::Key_CapsLock:
        return 0xffe5;
    default:
        return 0;
    }
}
} // namespace

TRGlobalHotkeyRegistrar::TRGlobalHotkeyRegistrar(const char* displayName)
{
    if (!displayName && !std::getenv("DISPLAY"))
        return;
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(displayName, &screenNumber);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return;
    }
    m_connection = connection;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
    for (int i = 0; i < screenNumber && screens.rem; ++i)
        xcb_screen_next(&screens);
    m_root = screens.data->root;
    m_symbols = xcb_key_symbols_alloc(m_connection);

    // Report only the final release of a held key, not the releases of its auto-repeats.
    auto useXkb = xcb_xkb_use_extension_reply(m_connection, xcb_xkb_use_extension(m_connection, 1, 0), nullptr);
    if (useXkb && useXkb->supported) {
        const std::uint32_t flag = XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT;
        free(xcb_xkb_per_client_flags_reply(
            m_connection, xcb_xkb_per_client_flags(m_connection, XCB_XKB_ID_USE_CORE_KBD, flag, flag, 0, 0, 0),
            nullptr));
    }
    free(useXkb);
    refreshLockMasks();

    m_notifier = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(m_connection), QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &TRGlobalHotkeyRegistrar::readEvents);
}

TRGlobalHotkeyRegistrar::~TRGlobalHotkeyRegistrar()
{
    m_notifier.reset();
    if (!m_connection)
        return;
    for (auto& registration : m_registrations)
        ungrab(registration);
    xcb_key_symbols_free(m_symbols);
    xcb_disconnect(m_connection);
}

void TRGlobalHotkeyRegistrar::refreshLockMasks()
{
    // Num Lock lives on whichever modifier the keyboard map puts it.
    m_numLockMask = 0;
    xcb_keycode_t* numLockCodes = xcb_key_symbols_get_keycode(m_symbols, 0xff7f);
    auto* mapping = xcb_get_modifier_mapping_reply(m_connection, xcb_get_modifier_mapping(m_connection), nullptr);
    if (mapping && numLockCodes) {
        const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(mapping);
        const int perModifier = mapping->keycodes_per_modifier;
        for (int modifier = 0; modifier < 8; ++modifier)
            for (int i = 0; i < perModifier; ++i)
                for (const xcb_keycode_t* n = numLockCodes; *n != XCB_NO_SYMBOL; ++n)
                    if (codes[modifier * perModifier + i] == *n)
                        m_numLockMask = static_cast<std::uint16_t>(1 << modifier);
    }
    free(mapping);
    free(numLockCodes);
}

bool TRGlobalHotkeyRegistrar::registerHotkey(std::uint16_t keyCode, std::uint64_t modifierMask, Task task)
{
    if (!m_connection || isRegistered(keyCode, modifierMask))
        return false;
    Registration registration{keyCode, modifierMask, std::move(task), {}, xModifiersFromMask(modifierMask)};
    if (!grab(registration))
        return false;
    m_registrations.push_back(std::move(registration));
    return true;
}

void TRGlobalHotkeyRegistrar::unregisterHotkey(std::uint16_t keyCode, std::uint64_t modifierMask)
{
    for (auto it = m_registrations.begin(); it != m_registrations.end();) {
        if (it->keyCode == keyCode && it->modifierMask == modifierMask) {
            ungrab(*it);
            it = m_registrations.erase(it);
        } else {
            ++it;
        }
    }
}

bool TRGlobalHotkeyRegistrar::isRegistered(std::uint16_t keyCode, std::uint64_t modifierMask) const
{
    return std::any_of(m_registrations.begin(), m_registrations.end(),
                       [&](const Registration& r) { return r.keyCode == keyCode && r.modifierMask == modifierMask; });
}

bool TRGlobalHotkeyRegistrar::grab(Registration& registration)
{
    registration.grabbedKeycodes.clear();
    const auto key = TRKeyMapping::keyFromCode(registration.keyCode);
    const xcb_keysym_t keysym = key ? keysymFromKey(*key) : 0;
    if (!keysym)
        return false;
    xcb_keycode_t* keycodes = xcb_key_symbols_get_keycode(m_symbols, keysym);
    if (!keycodes)
        return false;
    // The same combination must fire whether Caps Lock or Num Lock is on.
    const std::uint16_t lockVariants[]
        = {0, XCB_MOD_MASK_LOCK, m_numLockMask, static_cast<std::uint16_t>(XCB_MOD_MASK_LOCK | m_numLockMask)};
    bool refused = false;
    for (const xcb_keycode_t* code = keycodes; *code != XCB_NO_SYMBOL && !refused; ++code) {
        registration.grabbedKeycodes.push_back(*code);
        for (std::uint16_t lock : lockVariants) {
            xcb_void_cookie_t cookie = xcb_grab_key_checked(m_connection, 1, m_root, registration.xModifiers | lock,
                                                            *code, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
            // BadAccess: another program holds the combination. Any other error leaves it
            // ungrabbed too, so either way the registration fails.
            if (xcb_generic_error_t* error = xcb_request_check(m_connection, cookie)) {
                refused = true;
                free(error);
            }
        }
    }
    free(keycodes);
    if (refused || registration.grabbedKeycodes.empty()) {
        ungrab(registration); // another program holds it: leave nothing half grabbed
        return false;
    }
    xcb_flush(m_connection);
    return true;
}

void TRGlobalHotkeyRegistrar::ungrab(Registration& registration)
{
    const std::uint16_t lockVariants[]
        = {0, XCB_MOD_MASK_LOCK, m_numLockMask, static_cast<std::uint16_t>(XCB_MOD_MASK_LOCK | m_numLockMask)};
    for (std::uint8_t code : registration.grabbedKeycodes)
        for (std::uint16_t lock : lockVariants)
            xcb_ungrab_key(m_connection, code, m_root, registration.xModifiers | lock);
    registration.grabbedKeycodes.clear();
    xcb_flush(m_connection);
}

void TRGlobalHotkeyRegistrar::readEvents()
{
    std::vector<Task> due;
    while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
        const std::uint8_t type = event->response_type & 0x7f;
        if (type == XCB_KEY_PRESS) {
            // The press picks the combination; its release fires it, whatever order the keys
            // come up in (modifiers are often released before the key).
            auto* press = reinterpret_cast<xcb_key_press_event_t*>(event);
            if (m_armed && m_armed->keycode == press->detail) {
                free(event); // the auto-repeat of the key being held
                continue;
            }
            const std::uint16_t held = press->state & ~(XCB_MOD_MASK_LOCK | m_numLockMask)
                                       & (XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_4 | XCB_MOD_MASK_SHIFT);
            m_armed.reset();
            for (const auto& registration : m_registrations) {
                const auto& codes = registration.grabbedKeycodes;
                if (registration.xModifiers == held
                    && std::find(codes.begin(), codes.end(), press->detail) != codes.end()) {
                    m_armed = Armed{press->detail, registration.keyCode, registration.modifierMask};
                    break;
                }
            }
        } else if (type == XCB_KEY_RELEASE) {
            auto* release = reinterpret_cast<xcb_key_release_event_t*>(event);
            if (m_armed && m_armed->keycode == release->detail) {
                for (const auto& registration : m_registrations)
                    if (registration.keyCode == m_armed->keyCode && registration.modifierMask == m_armed->modifierMask)
                        due.push_back(registration.task);
                m_armed.reset();
            }
        } else if (type == XCB_MAPPING_NOTIFY) {
            // The keyboard map changed (a layout switch, or synthetic input): grab anew.
            xcb_refresh_keyboard_mapping(m_symbols, reinterpret_cast<xcb_mapping_notify_event_t*>(event));
            for (auto& registration : m_registrations)
                ungrab(registration);
            refreshLockMasks();
            for (auto& registration : m_registrations)
                grab(registration);
        }
        free(event);
    }
    for (const Task& task : due)
        if (task)
            task();
}
