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
    return m_hotkeyCenter.registerHotkey(hotkey.code(), hotkey.mask(), hotkey.action());
}

void TRHotkeyManager::turnOffHotkey(const TRHotkey& hotkey)
{
    m_hotkeyCenter.unregisterHotkey(hotkey.code(), hotkey.mask());
}

TRHotkeyManager::HotkeyList TRHotkeyManager::turnOn()
{
    HotkeyList refused;
    for (const auto& hotkey : m_allHotkeys()) {
        if (!hotkey || isRecorderHotkey(*hotkey))
            continue;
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
        if (m_desktopShortcuts && m_desktopShortcuts->hasShortcut(hotkey->key()))
            m_desktopShortcuts->removeShortcut(hotkey->key());
        else
            turnOffHotkey(*hotkey);
    }
}
