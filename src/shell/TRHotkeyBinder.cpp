#include "shell/TRHotkeyBinder.h"

#include "platform/TRKeyMapping.h"
#include "settings/TRHotkey.h"
#include "settings/TRSettingsManager.h"
#include "shell/TRHotkeyManager.h"

#include <QAction>
#include <QStringList>

TRHotkeyBinder::TRHotkeyBinder(TRHotkeyManager& hotkeys, TRSettingsManager& settings)
    : m_hotkeys(hotkeys)
    , m_settings(settings)
{
}

TRHotkeyBinder::~TRHotkeyBinder()
{
    for (const auto& hotkey : m_bound)
        if (hotkey->isActive())
            m_hotkeys.turnOffHotkey(*hotkey);
}

void TRHotkeyBinder::clear()
{
    m_bound.clear();
}

void TRHotkeyBinder::bind(const std::shared_ptr<TRHotkey>& hotkey, std::function<void()> action)
{
    if (!hotkey)
        return;
    hotkey->setAction(std::move(action));
    m_bound.push_back(hotkey);
}

std::vector<std::shared_ptr<TRHotkey>> TRHotkeyBinder::turnOn()
{
    const auto refused = m_hotkeys.turnOn();
    // One that another program holds does not work at all, and the user has to know.
    const auto all = m_settings.allHotkeys();
    std::vector<std::shared_ptr<TRHotkey>> heldElsewhere;
    for (const auto& hotkey : refused) {
        bool ours = false;
        for (const auto& other : all) {
            if (other == hotkey)
                break;
            if (other && other->isActive() && !TRHotkeyManager::isRecorderHotkey(*other)
                && other->code() == hotkey->code() && other->mask() == hotkey->mask())
                ours = true;
        }
        if (!ours)
            heldElsewhere.push_back(hotkey);
    }
    return heldElsewhere;
}

QString TRHotkeyBinder::refusedNames(const std::vector<std::shared_ptr<TRHotkey>>& refused)
{
    QStringList names;
    for (const auto& hotkey : refused)
        names << QStringLiteral("%1 (%2)").arg(
            hotkey->key(), TRKeyMapping::menuText(hotkey->code(), hotkey->mask(), hotkey->characters()));
    return names.join(QStringLiteral(", "));
}

void TRHotkeyBinder::showOn(QAction& item, const std::shared_ptr<TRHotkey>& hotkey)
{
    if (hotkey && hotkey->isActive())
        item.setShortcut(TRKeyMapping::keySequence(hotkey->code(), hotkey->mask(), hotkey->characters()));
    else
        item.setShortcut(QKeySequence());
}
