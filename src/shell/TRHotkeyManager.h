#pragma once

#include "capture/TRSelectionHotkeys.h"

#include <QString>

#include <functional>
#include <memory>
#include <set>
#include <vector>

class TRGlobalHotkeyRegistrar;
class TRHotkey;
class TRPortalGlobalShortcuts;

// Registers the settings' hot keys with the system. The recorder's four keys are registered
// by the recorder itself while it records, never by turnOn().
class TRHotkeyManager : public TRSelectionHotkeys {
public:
    using HotkeyList = std::vector<std::shared_ptr<TRHotkey>>;

    TRHotkeyManager(TRGlobalHotkeyRegistrar& hotkeyCenter, std::function<HotkeyList()> allHotkeys);

    // False when the combination could not be had (taken by another program or by an earlier
    // record of ours, or no key on this keyboard).
    bool turnOnHotkey(const TRHotkey& hotkey) override;
    void turnOffHotkey(const TRHotkey& hotkey) override;
    // Registers every active record but the recorder's; answers those that were refused, so
    // the user can be told which keys another program holds.
    HotkeyList turnOn();
    // Unregisters every active record, the recorder's included.
    void turnOff();

    static bool isRecorderHotkey(const TRHotkey& hotkey);

    // Where the desktop keeps the program's shortcuts itself (a Wayland session's portal): the
    // hot keys turnOn() registers, and the recorder's while it holds them, go there instead, with
    // their names and preferred triggers; the keys of a selection stay the program's own. None:
    // the display's grabs.
    void setDesktopShortcuts(TRPortalGlobalShortcuts* shortcuts) { m_desktopShortcuts = shortcuts; }
    TRPortalGlobalShortcuts* desktopShortcuts() const { return m_desktopShortcuts; }

private:
    void unregister(const TRHotkey& hotkey);

    TRGlobalHotkeyRegistrar& m_hotkeyCenter;
    // The recorder's keys it has turned on and not off (by their names).
    std::set<QString> m_heldByRecorder;
    TRPortalGlobalShortcuts* m_desktopShortcuts = nullptr;
    std::function<HotkeyList()> m_allHotkeys;
};
