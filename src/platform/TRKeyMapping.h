#pragma once

#include <QKeySequence>
#include <QString>
#include <Qt>

#include <cstdint>
#include <optional>

// Stored hot keys keep the key codes and modifier masks the settings file has always used;
// on this desktop they mean: Command = Ctrl, Option = Alt, Control = Super, Shift = Shift.
namespace TRKeyMapping {

Qt::KeyboardModifiers modifiersFromMask(std::uint64_t mask);
std::uint64_t maskFromModifiers(Qt::KeyboardModifiers modifiers);

// The Qt key of a stored key code (letters, digits, punctuation, function, arrow and editing
// keys of the US layout); none for codes without one.
std::optional<Qt::Key> keyFromCode(std::uint16_t code);
std::optional<std::uint16_t> codeFromKey(Qt::Key key);

// A key pressed while a hot key is recorded, in the stored form: the key's code, the mask of
// the modifiers held (with the function-key flag for function, arrow and editing keys, and the
// keypad flag for arrows and keypad keys), and the characters the key types without modifiers.
// Shifted symbols of the US layout count as their unshifted key ("&" with Shift is 7). None
// for a key that has no stored code (a modifier alone, a key of another layout).
struct RecordedKey {
    std::uint16_t code = 0;
    std::uint64_t mask = 0;
    QString characters;
};
std::optional<RecordedKey> recordedKey(Qt::Key key, Qt::KeyboardModifiers modifiers);

// The hot key as menus on this desktop show it: "Ctrl+Alt+5", "Super+Alt+5" (the modifiers in
// the order the desktop's panels print them).
QString menuText(std::uint16_t code, std::uint64_t mask, const QString& characters);
// The hot key as a menu item's shortcut; empty only for a key that has no name at all.
QKeySequence keySequence(std::uint16_t code, std::uint64_t mask, const QString& characters);

} // namespace TRKeyMapping
