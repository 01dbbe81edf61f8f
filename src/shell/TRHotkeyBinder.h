#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class TRHotkey;
class TRHotkeyManager;
class TRSettingsManager;

// Gives the stored hot keys their actions and switches them on, tells which of them another
// program holds, and switches off, when it goes, the records it gave actions (those actions call
// their owner, which goes with it).
class TRHotkeyBinder {
public:
    TRHotkeyBinder(TRHotkeyManager& hotkeys, TRSettingsManager& settings);
    ~TRHotkeyBinder();
    TRHotkeyBinder(const TRHotkeyBinder&) = delete;
    TRHotkeyBinder& operator=(const TRHotkeyBinder&) = delete;

    // Forgets the records bound so far (a new binding follows).
    void clear();
    // The record, when there is one, runs the action.
    void bind(const std::shared_ptr<TRHotkey>& hotkey, std::function<void()> action);
    // Switches the hot keys on and answers those another program holds. A combination an
    // earlier record of ours has is refused quietly: the earlier one wins.
    std::vector<std::shared_ptr<TRHotkey>> turnOn();

    // The refused hot keys as the user reads them: "name (keys)", comma-separated.
    static QString refusedNames(const std::vector<std::shared_ptr<TRHotkey>>& refused);
    // The item shows the hot key's keys while it is on, none otherwise.
    static void showOn(QAction& item, const std::shared_ptr<TRHotkey>& hotkey);

private:
    TRHotkeyManager& m_hotkeys;
    TRSettingsManager& m_settings;
    std::vector<std::shared_ptr<TRHotkey>> m_bound;
};
