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

TEST(KeyMapping, AKeyPressedWhileRecordingGetsTheStoredForm)
{
    constexpr std::uint64_t shiftBit = 0x20000;
    constexpr std::uint64_t functionKey = 0x800000;
    constexpr std::uint64_t keypad = 0x200000;
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        std::uint16_t code;
        std::uint64_t mask;
        const char* characters;
    } cases[] = {
        {Qt::Key_Ampersand, Qt::ControlModifier | Qt::ShiftModifier, 26, command | shiftBit, "7"}, // Shift+7 types &
        {Qt::Key_A, Qt::ControlModifier, 0, command, "a"},
        {Qt::Key_Question, Qt::AltModifier | Qt::ShiftModifier, 44, option | shiftBit, "/"},
        {Qt::Key_F5, Qt::NoModifier, 96, functionKey, "F5"},
        {Qt::Key_Left, Qt::AltModifier, 123, option | functionKey | keypad, "Left"},
        {Qt::Key_5, Qt::KeypadModifier, 23, keypad, "5"},
    };
    for (const auto& c : cases) {
        const auto recorded = TRKeyMapping::recordedKey(c.key, c.modifiers);
        ASSERT_TRUE(recorded.has_value()) << c.characters;
        EXPECT_EQ(recorded->code, c.code) << c.characters;
        EXPECT_EQ(recorded->mask, c.mask) << c.characters;
        EXPECT_EQ(recorded->characters, QString::fromUtf8(c.characters));
    }
    // A modifier alone, or a key this table cannot name.
    EXPECT_FALSE(TRKeyMapping::recordedKey(Qt::Key_Shift, Qt::ShiftModifier).has_value());
    EXPECT_FALSE(TRKeyMapping::recordedKey(Qt::Key_Eacute, Qt::ControlModifier).has_value());
}

} // namespace
