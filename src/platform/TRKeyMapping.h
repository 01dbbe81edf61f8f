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

// The hot key as menus on this desktop show it: "Ctrl+Alt+5", "Super+Alt+5" (the modifiers in
// the order the desktop's panels print them).
QString menuText(std::uint16_t code, std::uint64_t mask, const QString& characters);
// The hot key as a menu item's shortcut; empty only for a key that has no name at all.
QKeySequence keySequence(std::uint16_t code, std::uint64_t mask, const QString& characters);

} // namespace TRKeyMapping
