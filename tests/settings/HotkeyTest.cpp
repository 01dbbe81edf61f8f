/*
 * Checks hotkeys on their way from stored JSON to displayed text. TRHotkey reads and writes the
 * JSON and builds the text with modifier signs, TRTavrilenHotkeysSettingsItem holds the fourteen
 * hotkeys with their defaults, and TRKeyMapping turns stored codes and masks into Qt keys,
 * modifiers and menu names. In the masks, 0x100000 is command, 0x80000 option, 0x40000 control and
 * 0x20000 shift. Refused input must leave a hotkey as it was and print one line, which
 * SettingsConsoleCapture collects.
 */
#include "SettingsConsoleCapture.h"
#include "platform/TRKeyMapping.h"
#include "settings/TRHotkey.h"
#include "settings/TRTavrilenHotkeysSettingsItem.h"
#include "support/QtPrinters.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

// Text that does not parse gives an empty object without any error, so a slip in a literal shows
// up only as a failed comparison.
QJsonObject hotkeyObject(const char* text)
{
    return QJsonDocument::fromJson(text).object();
}

TEST(Hotkey, ActiveAndInactiveJsonForms)
{
    TRTavrilenHotkeysSettingsItem item(QStringLiteral("Tavrilen Hotkeys"));
    // The mask 1572864 is 0x180000, which is command plus option.
    EXPECT_EQ(item.captureArea()->toJSONObject()->toObject(),
              hotkeyObject(R"({"Code": 23, "Mask": 1572864, "Characters": "5", "Active": true})"));
    // This hotkey has code 28 and the character 8 by default, yet while inactive it writes nothing
    // but its Active flag.
    EXPECT_EQ(item.captureFrozenArea()->toJSONObject()->toObject(), hotkeyObject(R"({"Active": false})"));
    EXPECT_EQ(item.rectangle()->toJSONObject()->toObject(), hotkeyObject(R"({"Active": false})"));
}

TEST(Hotkey, InactiveFromTheFileKeepsTheKeyInMemory)
{
    TRHotkey hotkey(QStringLiteral("Capture Area"), 23, QStringLiteral("5"), 0x180000);
    // The object has no Code, Mask or Characters, and this is no error when Active is false. The
    // key given to the constructor stays, but it is left out again when the hotkey is written.
    hotkey.fromJSONObject(hotkeyObject(R"({"Active": false})"));
    EXPECT_FALSE(hotkey.isActive());
    EXPECT_EQ(hotkey.code(), 23);
    EXPECT_EQ(hotkey.characters(), QStringLiteral("5"));
    EXPECT_EQ(hotkey.toJSONObject()->toObject(), hotkeyObject(R"({"Active": false})"));
}

TEST(Hotkey, ReadsCodeAsItsLow16BitsAndTheMaskWhole)
{
    TRHotkey hotkey(QStringLiteral("Open Editor"));
    // 65559 is 0x10017, and its low 16 bits are 0x17, or 23. The mask 1179648 is 0x120000; cut to
    // 16 bits in the same way it would become 0.
    hotkey.fromJSONObject(hotkeyObject(R"({"Active": true, "Code": 65559, "Mask": 1179648, "Characters": "A"})"));
    EXPECT_TRUE(hotkey.isActive());
    EXPECT_EQ(hotkey.code(), 23);
    EXPECT_EQ(hotkey.mask(), 0x120000u);
    EXPECT_EQ(hotkey.stringRepresentation(), QStringLiteral("⌘+⇧+A"));
}

TEST(Hotkey, MalformedObjectsAreLoggedAndChangeNothing)
{
    struct Case {
        QJsonValue input;
        const char* console;
    };
    // Reading stops at the first fault: {"Code": 18} also lacks Mask and Characters, but only the
    // missing Active is reported. The texts are compared exactly, and a missing field starts with
    // "Settings Error" where a value of the wrong type starts with "Setting Error".
    const Case cases[] = {
        {QJsonValue(5), "Settings Error: Invalid hotkey json for key Capture Area"},
        {hotkeyObject(R"({"Code": 18})"), "Settings Error: JSON for hotkey Capture Area has no isActive"},
        {hotkeyObject(R"({"Active": "yes"})"), "Setting Error: JSON for hotkey Capture Area has invalid isActive yes"},
        {hotkeyObject(R"({"Active": true, "Mask": 1, "Characters": "1"})"),
         "Settings Error: JSON for hotkey Capture Area has no Code"},
        {hotkeyObject(R"({"Active": true, "Code": "18", "Mask": 1, "Characters": "1"})"),
         "Setting Error: JSON for hotkey Capture Area has invalid Code 18"},
        {hotkeyObject(R"({"Active": true, "Code": 18, "Characters": "1"})"),
         "Settings Error: JSON for hotkey Capture Area has no Mask"},
        {hotkeyObject(R"({"Active": true, "Code": 18, "Mask": [1], "Characters": "1"})"),
         "Setting Error: JSON for hotkey Capture Area has invalid Mask [1]"},
        {hotkeyObject(R"({"Active": true, "Code": 18, "Mask": 1048576})"),
         "Settings Error: JSON for hotkey Capture Area has no Characters"},
        {hotkeyObject(R"({"Active": true, "Code": 18, "Mask": 1048576, "Characters": 1})"),
         "Setting Error: JSON for hotkey Capture Area has invalid Characters 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.console);
        // A new capture for each row keeps the lines of one row out of the next.
        SettingsConsoleCapture console;
        // The starting code 23 differs from the 18 in the rows, so a fault in Mask or Characters
        // also shows whether Code had already been taken over. Fields may be stored only once the
        // whole object has passed.
        TRHotkey hotkey(QStringLiteral("Capture Area"), 23, QStringLiteral("5"), 0x180000);
        hotkey.fromJSONObject(c.input);
        EXPECT_EQ(console.lines(), QStringList{QString::fromUtf8(c.console)});
        EXPECT_TRUE(hotkey.isActive());
        EXPECT_EQ(hotkey.code(), 23);
        EXPECT_EQ(hotkey.mask(), 0x180000u);
        EXPECT_EQ(hotkey.characters(), QStringLiteral("5"));
    }
}

TEST(Hotkey, DisplayTextPutsTheModifierSignsInTheirOrder)
{
    struct Case {
        std::uint64_t mask;
        const char* characters;
        const char* expected;
    };
    // The signs come in the order command, control, shift, option, as the row with all four bits
    // (0x1E0000) shows. A mask of 0 gives the character alone, without a plus.
    const Case cases[] = {
        {0x180000, "5", "⌘+⌥+5"},
        {0x120000, "A", "⌘+⇧+A"},
        {0x1E0000, "K", "⌘+⌃+⇧+⌥+K"},
        {0, "F", "F"},
    };
    for (const auto& c : cases) {
        TRHotkey hotkey(QStringLiteral("k"), 0, QString::fromUtf8(c.characters), c.mask);
        EXPECT_EQ(hotkey.stringRepresentation(), QString::fromUtf8(c.expected));
    }
}

TEST(Hotkey, CharactersCleanseGivesFixedSignsForKnownCodes)
{
    EXPECT_EQ(TRHotkey::charactersCleanse(QStringLiteral("a"), 0), QStringLiteral("a"));
    EXPECT_EQ(TRHotkey::charactersCleanse(QStringLiteral("\r"), 36), QStringLiteral("↩"));
    EXPECT_EQ(TRHotkey::charactersCleanse(QStringLiteral("\x7f"), 51), QStringLiteral("⌫"));
    // The code decides over the typed character: 23 gives 5 even when the key produced a percent
    // sign. Code 0 has no fixed sign, so its character passes through, while 126 gives an arrow
    // even for empty text.
    EXPECT_EQ(TRHotkey::charactersCleanse(QStringLiteral("%"), 23), QStringLiteral("5"));
    EXPECT_EQ(TRHotkey::charactersCleanse(QString(), 126), QStringLiteral("↑"));
}

TEST(Hotkey, DefaultsOfTheFourteenHotKeys)
{
    TRTavrilenHotkeysSettingsItem item(QStringLiteral("Tavrilen Hotkeys"));
    const auto all = item.all();
    // This must stop the test on a mismatch, because the loop uses the position in all() as an
    // index into the fourteen expected rows.
    ASSERT_EQ(all.size(), 14u);
    struct Expected {
        const char* key;
        bool active;
        int code;
        const char* characters;
    };
    // The rows follow the order of all(). Open Editor and Capture screencast share code 29, but
    // only the first is active by default.
    const Expected expected[] = {
        {"Capture Area", true, 23, "5"},
        {"Capture Frozen Area", false, 28, "8"},
        {"Capture Area And Upload", true, 26, "7"},
        {"Capture Fullscreen", true, 22, "6"},
        {"Capture Fullscreen Delayed", false, 25, "9"},
        {"Open Editor", true, 29, "0"},
        {"Capture previous area", false, 0, ""},
        {"Capture previous area with attach", false, 0, ""},
        {"Capture screencast", false, 29, "0"},
        {"ImageFromClipBoard", false, 0, ""},
        {"Record/Pause", false, 0, ""},
        {"Stop", false, 0, ""},
        {"Arrow", false, 0, ""},
        {"Rectangle", false, 0, ""},
    };
    for (std::size_t i = 0; i < all.size(); ++i) {
        SCOPED_TRACE(expected[i].key);
        EXPECT_EQ(all[i]->key(), QString::fromUtf8(expected[i].key));
        EXPECT_EQ(all[i]->isActive(), expected[i].active);
        EXPECT_EQ(all[i]->code(), expected[i].code);
        EXPECT_EQ(all[i]->characters(), QString::fromUtf8(expected[i].characters));
        // A hotkey without a key is still not null. Code 0 does not by itself mean "no key"
        // either, as TRKeyMapping reads it as the A key.
        EXPECT_FALSE(all[i]->isNull());
    }
}

TEST(Hotkey, ReplacingAHotKeyReplacesItInTheFileAndInAll)
{
    TRTavrilenHotkeysSettingsItem item(QStringLiteral("Tavrilen Hotkeys"));
    item.setStop(std::make_shared<TRHotkey>(QStringLiteral("Stop"), 1, QStringLiteral("S"), TRHotkey::commandMask));
    EXPECT_EQ(item.toJSONObject()->toObject()[QStringLiteral("Stop")].toObject(),
              hotkeyObject(R"({"Code": 1, "Mask": 1048576, "Characters": "S", "Active": true})"));
    // The enumerator Stop is used as a position in all(), so the enumeration and the list must
    // keep the same order. The count below shows that the hotkey was replaced and not added.
    EXPECT_EQ(item.all().at(TRTavrilenHotkeysSettingsItem::Stop)->characters(), QStringLiteral("S"));
    EXPECT_EQ(item.items().size(), 14u);
}

TEST(KeyMapping, StoredMasksMeanLinuxModifiers)
{
    // The stored command bit means Ctrl on Linux, and the stored control bit means Meta, the Super
    // key. Taking control for Ctrl would swap the two.
    EXPECT_EQ(TRKeyMapping::modifiersFromMask(TRHotkey::commandMask), Qt::ControlModifier);
    EXPECT_EQ(TRKeyMapping::modifiersFromMask(TRHotkey::optionMask), Qt::AltModifier);
    EXPECT_EQ(TRKeyMapping::modifiersFromMask(TRHotkey::controlMask), Qt::MetaModifier);
    EXPECT_EQ(TRKeyMapping::modifiersFromMask(TRHotkey::shiftMask), Qt::ShiftModifier);
    const std::uint64_t all
        = TRHotkey::commandMask | TRHotkey::optionMask | TRHotkey::controlMask | TRHotkey::shiftMask;
    // Sending all four bits there and back shows that no modifier is lost and no two share a bit.
    EXPECT_EQ(TRKeyMapping::maskFromModifiers(TRKeyMapping::modifiersFromMask(all)), all);
}

TEST(KeyMapping, MenuTextUsesTheLinuxNames)
{
    EXPECT_EQ(TRKeyMapping::menuText(23, 0x180000, QStringLiteral("5")), QStringLiteral("Ctrl+Alt+5"));
    EXPECT_EQ(TRKeyMapping::menuText(0, 0x40000 | 0x20000, QStringLiteral("a")), QStringLiteral("Super+Shift+A"));
    // A code with a known key gives the key's name, so 123 becomes Left whatever sign is stored.
    // Code 200 has no Qt key, so the next case falls back to the stored character in upper case.
    EXPECT_EQ(TRKeyMapping::menuText(123, 0x100000, QStringLiteral("←")), QStringLiteral("Ctrl+Left"));
    EXPECT_EQ(TRKeyMapping::menuText(200, 0, QStringLiteral("é")), QStringLiteral("É"));
}

TEST(KeyMapping, KeyCodesRoundTrip)
{
    // The way back must give the same code, which would fail if two of these codes shared one Qt
    // key. Code 0 is included because it is a real key and not an empty value.
    for (std::uint16_t code : {0, 18, 23, 29, 36, 49, 51, 53, 117, 122, 126}) {
        SCOPED_TRACE(code);
        const auto key = TRKeyMapping::keyFromCode(code);
        ASSERT_TRUE(key.has_value());
        EXPECT_EQ(TRKeyMapping::codeFromKey(*key), code);
    }
    EXPECT_EQ(TRKeyMapping::keyFromCode(23), Qt::Key_5);
    EXPECT_EQ(TRKeyMapping::keyFromCode(0), Qt::Key_A);
    EXPECT_FALSE(TRKeyMapping::keyFromCode(200).has_value());
}

} // namespace
