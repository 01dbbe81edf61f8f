// Stored hot keys shown in menus: every combination of the four stored modifiers gives a
// shortcut (the tray's panels print it) and the same text in the program's own messages.
#include "platform/TRKeyMapping.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

constexpr std::uint64_t command = 0x100000; // Ctrl
constexpr std::uint64_t option = 0x80000; // Alt
constexpr std::uint64_t control = 0x40000; // Super
constexpr std::uint64_t shift = 0x20000;

struct Combination {
    std::uint64_t mask;
    Qt::KeyboardModifiers modifiers;
    const char* text;
};

const Combination combinations[] = {
    {0, Qt::NoModifier, "5"},
    {command, Qt::ControlModifier, "Ctrl+5"},
    {option, Qt::AltModifier, "Alt+5"},
    {control, Qt::MetaModifier, "Super+5"},
    {shift, Qt::ShiftModifier, "Shift+5"},
    {command | option, Qt::ControlModifier | Qt::AltModifier, "Ctrl+Alt+5"},
    {command | control, Qt::ControlModifier | Qt::MetaModifier, "Super+Ctrl+5"},
    {command | shift, Qt::ControlModifier | Qt::ShiftModifier, "Ctrl+Shift+5"},
    {option | control, Qt::AltModifier | Qt::MetaModifier, "Super+Alt+5"},
    {option | shift, Qt::AltModifier | Qt::ShiftModifier, "Alt+Shift+5"},
    {control | shift, Qt::MetaModifier | Qt::ShiftModifier, "Super+Shift+5"},
    {command | option | control, Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier, "Super+Ctrl+Alt+5"},
    {command | option | shift, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier, "Ctrl+Alt+Shift+5"},
    {command | control | shift, Qt::ControlModifier | Qt::MetaModifier | Qt::ShiftModifier, "Super+Ctrl+Shift+5"},
    {option | control | shift, Qt::AltModifier | Qt::MetaModifier | Qt::ShiftModifier, "Super+Alt+Shift+5"},
    {command | option | control | shift, Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier | Qt::ShiftModifier,
     "Super+Ctrl+Alt+Shift+5"},
};

class KeyMappingCombinations : public ::testing::TestWithParam<Combination> { };

TEST_P(KeyMappingCombinations, GiveAShortcutAndItsText)
{
    const Combination& row = GetParam();
    const QKeySequence shortcut = TRKeyMapping::keySequence(23, row.mask, QStringLiteral("5"));
    ASSERT_EQ(shortcut.count(), 1) << row.text;
    EXPECT_EQ(shortcut[0].key(), Qt::Key_5);
    EXPECT_EQ(shortcut[0].keyboardModifiers(), row.modifiers);
    // What the settings store again when the user picks the shortcut.
    EXPECT_EQ(TRKeyMapping::maskFromModifiers(shortcut[0].keyboardModifiers()), row.mask);
    EXPECT_EQ(TRKeyMapping::menuText(23, row.mask, QStringLiteral("5")), QString::fromLatin1(row.text));
}

INSTANTIATE_TEST_SUITE_P(EveryModifierSet, KeyMappingCombinations, ::testing::ValuesIn(combinations));

TEST(KeyMapping, KeysWithoutAStoredCodeUseTheirCharacters)
{
    // A key of another layout: its character is the key.
    const QKeySequence accented = TRKeyMapping::keySequence(200, control, QStringLiteral("é"));
    ASSERT_EQ(accented.count(), 1);
    EXPECT_EQ(accented[0].key(), Qt::Key(QChar(u'É').unicode()));
    EXPECT_EQ(accented[0].keyboardModifiers(), Qt::MetaModifier);
    // Named keys keep their names whatever characters were stored.
    EXPECT_EQ(TRKeyMapping::keySequence(123, option | control, QStringLiteral("←")),
              QKeySequence(QKeyCombination(Qt::AltModifier | Qt::MetaModifier, Qt::Key_Left)));
    // Nothing to name the key by: no shortcut rather than a wrong one.
    EXPECT_TRUE(TRKeyMapping::keySequence(200, command, QString()).isEmpty());
}

} // namespace
