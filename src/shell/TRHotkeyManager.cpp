#include "shell/TRHotkeyManager.h"

#include "platform/TRGlobalHotkeyRegistrar.h"
#include "platform/TRPortalGlobalShortcuts.h"
#include "settings/TRHotkey.h"

#include <QLoggingCategory>

namespace {
// The keys as they are registered: shown only when asked for (QT_LOGGING_RULES="tavrilen.hotkeys.info=true").
Q_LOGGING_CATEGORY(hotkeyLog, "tavrilen.hotkeys", QtWarningMsg)
} // namespace

TRHotkeyManager::TRHotkeyManager(TRGlobalHotkeyRegistrar& hotkeyCenter, std::function<HotkeyList()> allHotkeys)
    : m_hotkeyCenter(hotkeyCenter)
    , m_allHotkeys(std::move(allHotkeys))
{
}

bool TRHotkeyManager::isRecorderHotkey(const TRHotkey& hotkey)
{
    const QString key = hotkey.key();
    return key == QLatin1String("Record/Pause") || key == QLatin1String("Stop") || key == QLatin1String("Arrow")
           || key == QLatin1String("Rectangle");
}

bool TRHotkeyManager::turnOnHotkey(const TRHotkey& hotkey)
{
    if (isRecorderHotkey(hotkey))
        m_heldByRecorder.insert(hotkey.key());
    // The recorder's keys work over every window, as its frame lets clicks through: where the
    // desktop keeps the shortcuts, they are the desktop's while the recorder holds them.
    if (m_desktopShortcuts && isRecorderHotkey(hotkey)) {
        m_desktopShortcuts->setShortcut(hotkey.key(), hotkey.key(), hotkey.code(), hotkey.mask(), hotkey.action());
        return true;
    }
    return m_hotkeyCenter.registerHotkey(hotkey.code(), hotkey.mask(), hotkey.action());
}

void TRHotkeyManager::turnOffHotkey(const TRHotkey& hotkey)
{
    m_heldByRecorder.erase(hotkey.key());
    unregister(hotkey);
}

void TRHotkeyManager::unregister(const TRHotkey& hotkey)
{
    if (m_desktopShortcuts && m_desktopShortcuts->hasShortcut(hotkey.key())) {
        m_desktopShortcuts->removeShortcut(hotkey.key());
        return;
    }
    m_hotkeyCenter.unregisterHotkey(hotkey.code(), hotkey.mask());
}

TRHotkeyManager::HotkeyList TRHotkeyManager::turnOn()
{
    HotkeyList refused;
    for (const auto& hotkey : m_allHotkeys()) {
        if (!hotkey)
            continue;
        // The recorder's keys are the recorder's to bind; those it holds now are held again, so
        // a new registration (the desktop's shortcuts coming, the settings file read anew) does
        // not take them from a shown or recording frame.
        if (isRecorderHotkey(*hotkey)) {
            if (m_heldByRecorder.count(hotkey->key()) && hotkey->action() && !hotkey->characters().isEmpty())
                turnOnHotkey(*hotkey);
            continue;
        }
        qCInfo(hotkeyLog) << hotkey->key();
        if (!hotkey->isActive())
            continue;
        if (m_desktopShortcuts) {
            // The desktop binds them; a combination another program holds is the desktop's to settle.
            m_desktopShortcuts->setShortcut(hotkey->key(), hotkey->key(), hotkey->code(), hotkey->mask(),
                                            hotkey->action());
            continue;
        }
        if (!turnOnHotkey(*hotkey))
            refused.push_back(hotkey);
    }
    return refused;
}

void TRHotkeyManager::turnOff()
{
    for (const auto& hotkey : m_allHotkeys()) {
        if (!hotkey || !hotkey->isActive())
            continue;
        // What the recorder holds stays its own to give back; the next turnOn() holds it again.
        unregister(*hotkey);
    }
}
