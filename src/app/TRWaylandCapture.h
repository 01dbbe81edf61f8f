#pragma once

#include "platform/TRDesktopPortal.h"
#include "platform/TRNoWindowSource.h"
#include "platform/TRPortalGlobalShortcuts.h"
#include "platform/TRWaylandScreenSource.h"

#include <memory>

class TRCaptureFeedback;
class TRFilenameTemplate;
class TRHotkeyManager;
class TRLogManager;
class TRPortalWindowCast;
class TRScreenMaker;
class TRScreenPermissionWindow;
class TRUserDefaults;
class TRWindowCast;

// What capture uses in a Wayland session, made in every session but used only in a Wayland one:
// the desktop portal, the screens' pixels through its Screenshot, no window list, and the window
// that asks again when the desktop refused a picture.
class TRWaylandCapture {
public:
    // monitors: the session's X server (XWayland), for where the monitors are. The window cast
    // keeps its restore token in the defaults and names its pictures through the titles; only
    // references are kept (their owners may be made after this object).
    TRWaylandCapture(bool wayland, TRScreenSource& monitors, TRUserDefaults& defaults, TRFilenameTemplate& titles,
                     TRCaptureFeedback& feedback);
    ~TRWaylandCapture();

    bool isWayland() const { return m_wayland; }
    TRDesktopPortal& portal() { return m_portal; }
    // What captures read in this session: the portal's pictures on Wayland, else the display.
    TRScreenSource& screens(TRScreenSource& display) { return m_wayland ? m_screens : display; }
    TRWindowSource& windows(TRWindowSource& display) { return m_wayland ? m_noWindows : display; }

    // Once the capture service exists: the portal is asked what it offers (off the start's
    // path), and refused pictures are asked for again through the permission window.
    void start(TRScreenMaker& screenMaker, TRLogManager& log);
    // The desktop's window cast; none outside a Wayland session.
    TRWindowCast* windowCast() const;

    // The hot keys in a Wayland session: the desktop's own shortcuts through the portal where it
    // has GlobalShortcuts (`reregister` then hands the keys over again); else the user is told,
    // once ever (`tell`), how to bind the desktop's shortcuts to the program's commands.
    void startHotkeys(TRHotkeyManager& hotkeys, std::function<void()> reregister, std::function<void(QString)> tell);
    // Where the desktop has no GlobalShortcuts: the user is told, once ever (`tell`), how to bind
    // the recorder's keys to desktop shortcuts; the recording frame's first show asks for it.
    void tellRecorderShortcutsOnce(std::function<void(QString)> tell);
    // What the Hot keys pane says about them; empty outside a Wayland session.
    QString hotkeysNote() const;
    // The hot key is in the desktop's shortcuts (a Wayland session with GlobalShortcuts).
    bool isDesktopShortcut(const QString& key) const;
    // The user defaults' flag: the user was told how to bind the desktop's shortcuts.
    static inline const QString shortcutHintKey = QStringLiteral("WaylandShortcutHintShown");
    // The user defaults' flag: the user was told how to bind the recorder's keys.
    static inline const QString recorderShortcutHintKey = QStringLiteral("WaylandRecorderShortcutHintShown");
    // The text of that hint.
    static QString recorderBindingText();

private:
    const bool m_wayland;
    TRDesktopPortal m_portal;
    TRWaylandScreenSource m_screens;
    TRNoWindowSource m_noWindows;
    std::unique_ptr<TRScreenPermissionWindow> m_permission;
    std::unique_ptr<TRPortalWindowCast> m_windowCast;
    TRPortalGlobalShortcuts m_shortcuts{m_portal};
    TRUserDefaults& m_defaults;
};
