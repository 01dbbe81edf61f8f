#include "capture/TRSelectionKeys.h"

#include "capture/TRSelectionHotkeys.h"
#include "platform/TRKeyMapping.h"
#include "settings/TRHotkey.h"

#include <QString>

#include <algorithm>

namespace TRSelectionKeysDetail {

std::shared_ptr<TRHotkey> makeKey(const char* name, std::uint16_t code, const QString& characters,
                                  std::uint64_t mask, std::function<void()> action)
{
    auto hotkey = std::make_shared<TRHotkey>(QString::fromLatin1(name), code, characters, mask);
    hotkey->setAction(std::move(action));
    return hotkey;
}

} // namespace TRSelectionKeysDetail

using namespace TRSelectionKeysDetail;

TRSelectionKeys::TRSelectionKeys(TRSelectionHotkeys& hotkeys, Actions actions)
    : m_hotkeys(hotkeys)
{
    const std::uint64_t cmd = TRHotkey::commandMask;
    auto move = [move = actions.movePointer](int dx, int dy) { return [move, dx, dy] { move(dx, dy); }; };
    m_up = makeKey("Up", KeyUp, QStringLiteral("↑"), 0, move(0, -1));
    m_cmdUp = makeKey("Cmd+Up", KeyUp, QStringLiteral("↑"), cmd, move(0, -5));
    m_down = makeKey("Down", KeyDown, QStringLiteral("↓"), 0, move(0, 1));
    m_cmdDown = makeKey("Cmd+Down", KeyDown, QStringLiteral("↓"), cmd, move(0, 5));
    m_left = makeKey("Left", KeyLeft, QStringLiteral("←"), 0, move(-1, 0));
    m_cmdLeft = makeKey("Cmd+Left", KeyLeft, QStringLiteral("←"), cmd, move(-5, 0));
    m_right = makeKey("Right", KeyRight, QStringLiteral("→"), 0, move(1, 0));
    m_cmdRight = makeKey("Cmd+Right", KeyRight, QStringLiteral("→"), cmd, move(5, 0));
    m_esc = makeKey("Esc", KeyEsc, QStringLiteral("Esc"), 0, actions.cancel);
    m_escShift = makeKey("Shift+Esc", KeyEsc, QStringLiteral("Shift+Esc"), TRHotkey::shiftMask, actions.cancel);
    m_copy = makeKey("Copy", KeyC, QStringLiteral("c"), cmd, actions.copyColor);
}

TRSelectionKeys::~TRSelectionKeys()
{
    turnOff(false);
}

void TRSelectionKeys::turnOn()
{
    for (const auto& hotkey : {m_up, m_down, m_left, m_cmdLeft, m_cmdRight, m_cmdUp, m_cmdDown, m_right, m_escShift,
                               m_esc, m_copy}) {
        if (std::find(m_on.begin(), m_on.end(), hotkey) != m_on.end())
            continue;
        // Refused when another program holds the key; the overlays still get it while they
        // hold the keyboard.
        m_hotkeys.turnOnHotkey(*hotkey);
        m_on.push_back(hotkey);
    }
}

void TRSelectionKeys::turnOff(bool keepEscape)
{
    std::vector<std::shared_ptr<TRHotkey>> kept;
    for (const auto& hotkey : m_on) {
        if (keepEscape && (hotkey == m_esc || hotkey == m_escShift)) {
            kept.push_back(hotkey);
            continue;
        }
        m_hotkeys.turnOffHotkey(*hotkey);
    }
    m_on = kept;
}

bool TRSelectionKeys::run(int key, Qt::KeyboardModifiers modifiers) const
{
    const std::optional<std::uint16_t> code = TRKeyMapping::codeFromKey(Qt::Key(key));
    if (!code)
        return false;
    const std::uint64_t mask = TRKeyMapping::maskFromModifiers(
        modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier | Qt::MetaModifier));
    for (const auto& hotkey : m_on) {
        if (hotkey->code() == *code && hotkey->mask() == mask) {
            // The action may turn the keys off: it runs from a copy.
            const std::function<void()> action = hotkey->action();
            if (action)
                action();
            return true;
        }
    }
    return false;
}
