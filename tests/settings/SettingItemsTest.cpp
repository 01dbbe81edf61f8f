/*
 * Checks for each kind of setting item which JSON it takes, what it turns the value into and when
 * it is written back. A refused restore leaves the value as it was; kinds differ in whether they
 * log this, so a console capture is opened before the call it should see. The null flag is kept
 * apart from the value, and both matter for writing. The complex item passes the keys of an object
 * to the children of those names and gathers the non-null children when written.
 */
#include "SettingsConsoleCapture.h"
#include "foundation/ColorHelpers.h"
#include "foundation/TRLogManager.h"
#include "settings/TRBooleanSettingItem.h"
#include "settings/TRColorSettingItem.h"
#include "settings/TRComplexSettingItem.h"
#include "settings/TRDoubleSettingItem.h"
#include "settings/TREnumSettingItem.h"
#include "settings/TRIntegerSettingItem.h"
#include "settings/TRRectSettingItem.h"
#include "settings/TRStringEnumItem.h"
#include "settings/TRStringSettingItem.h"
#include "support/QtPrinters.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

// One JSON value from its text ("5", "\"x\"", "{}", "null", ...).
QJsonValue itemJson(const char* text)
{
    // The text is wrapped in an array because a QJsonDocument has an array or object at its top,
    // not a bare number or string. Broken JSON gives an undefined value, not an error.
    return QJsonDocument::fromJson(QByteArray("[") + text + "]").array().at(0);
}

TEST(SettingItems, EnumRestoreTakesNumbersModulo256WithinItsRange)
{
    struct Case {
        const char* input;
        int expected;
    };
    // The start value is 3, so 3 means refused. A number is cut to a whole one, taken modulo 256
    // and then checked against 0 to 6: 262 - 256 = 6 and -250 + 256 = 6 pass, 255 stays 255 and is
    // refused, 6.9 becomes 6. Booleans and strings do not count as numbers here, not even "4".
    const Case cases[] = {
        {"5", 5},    {"0", 0},   {"6", 6},     {"7", 3},    {"255", 3},  {"262", 6},
        {"-250", 6}, {"6.9", 6}, {"\"4\"", 3}, {"true", 3}, {"null", 3}, {"{}", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        SettingsConsoleCapture console;
        TREnumSettingItem item(QStringLiteral("after screenshot"), 3, 0, 6);
        item.fromJSONObject(itemJson(c.input));
        EXPECT_EQ(item.value(), c.expected);
        EXPECT_TRUE(console.lines().isEmpty()); // refusals are silent
    }
}

TEST(SettingItems, EnumSetterAndCreationCheckTheRange)
{
    SettingsConsoleCapture console;
    EXPECT_EQ(TREnumSettingItem::create(QStringLiteral("k"), 7, 0, 6), nullptr);
    EXPECT_TRUE(console.contains(QStringLiteral("Error! You are giving invalid value 7 for setting key k")));
    auto item = TREnumSettingItem::create(QStringLiteral("k"), 6, 0, 6);
    ASSERT_NE(item, nullptr);
    item->setValue(7);
    EXPECT_EQ(item->value(), 6);
    item->setValue(0);
    EXPECT_EQ(item->value(), 0);
    // A key-less item is made without checking its value.
    TREnumSettingItem keyless(9, 0, 6);
    EXPECT_EQ(keyless.value(), 9);
    EXPECT_FALSE(keyless.isNull());
}

TEST(SettingItems, IntegerRestoreComparesAsUnsignedAndLogsRefusals)
{
    struct Case {
        const char* input;
        std::uint64_t expected;
        const char* console; // expected line, or nullptr for none
    };
    // The item starts at 2 with a range of 0 to 4, and 2 is what a refusal leaves. As unsigned, -1
    // is 2^64 - 1 and so fails against the upper bound, not the lower. 1e300 does not fit a 64-bit
    // integer and is reported as if it were no number; 3.9 is cut to 3 and true counts as 1.
    const Case cases[] = {
        {"4", 4, nullptr},
        {"0", 0, nullptr},
        {"3.9", 3, nullptr},
        {"true", 1, nullptr},
        {"5", 2, "Wrong value 5 for key Launch Count"},
        {"-1", 2, "Wrong value 18446744073709551615 for key Launch Count"},
        {"\"3\"", 2, "Value for key Launch Count is not NSNumber"},
        {"null", 2, "Value for key Launch Count is not NSNumber"},
        {"[1]", 2, "Value for key Launch Count is not NSNumber"},
        {"1e300", 2, "Value for key Launch Count is not NSNumber"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        SettingsConsoleCapture console;
        TRIntegerSettingItem item(QStringLiteral("Launch Count"), 2, 0, 4);
        item.fromJSONObject(itemJson(c.input));
        EXPECT_EQ(item.value(), c.expected);
        if (c.console)
            EXPECT_EQ(console.lines(), QStringList{QString::fromUtf8(c.console)});
        else
            EXPECT_TRUE(console.lines().isEmpty());
    }
}

TEST(SettingItems, IntegerOverTheWholeRangeTakesNegativeNumbersAsLargeOnes)
{
    TRIntegerSettingItem item(QStringLiteral("k"));
    EXPECT_TRUE(item.isNull());
    // With no bounds given the whole unsigned range is open, so -1 is taken as 2^64 - 1.
    item.fromJSONObject(itemJson("-1"));
    EXPECT_EQ(item.value(), std::numeric_limits<std::uint64_t>::max());
    EXPECT_FALSE(item.isNull());
    // Written back in the signed form, which reads back to the same value.
    EXPECT_EQ(item.toJSONObject()->toInteger(), -1);
}

TEST(SettingItems, IntegerNullStatesAndCreation)
{
    SettingsConsoleCapture console;
    // Three arguments are key, lower and upper bound with no value, so the item starts null and
    // value() gives 0, though 0 lies outside 5 to 60.
    TRIntegerSettingItem ranged(QStringLiteral("k"), 5, 60);
    EXPECT_TRUE(ranged.isNull());
    EXPECT_EQ(ranged.value(), 0u);
    ranged.setValue(4);
    EXPECT_TRUE(ranged.isNull()); // refused: still null
    ranged.setValue(5);
    EXPECT_FALSE(ranged.isNull());
    EXPECT_EQ(TRIntegerSettingItem::create(QStringLiteral("JPEG Quality"), 40, 50, 100), nullptr);
    EXPECT_TRUE(
        console.contains(QStringLiteral("Error! You are giving invalid value 40 for setting key JPEG Quality")));
}

TEST(SettingItems, DoubleAndBooleanTakeNumbersAndBooleansOnly)
{
    struct Case {
        const char* input;
        double expectedDouble;
        bool expectedBool;
        bool refused;
    };
    // 6 and false are the start values. Since 0 and false also give false for the flag, the
    // refused column and the console tell a taken false from a refusal. Non-zero numbers such as
    // -1 and 2.5 count as true.
    const Case cases[] = {
        {"2.5", 2.5, true, false},  {"0", 0, false, false},       {"-1", -1, true, false},  {"true", 1, true, false},
        {"false", 0, false, false}, {"\"true\"", 6, false, true}, {"null", 6, false, true}, {"{}", 6, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        SettingsConsoleCapture console;
        TRDoubleSettingItem width(QStringLiteral("Line Width"), 6.0);
        width.fromJSONObject(itemJson(c.input));
        EXPECT_EQ(width.value(), c.expectedDouble);
        TRBooleanSettingItem flag(QStringLiteral("Shadow"), false);
        flag.fromJSONObject(itemJson(c.input));
        EXPECT_EQ(flag.value(), c.expectedBool);
        if (c.refused)
            EXPECT_EQ(console.lines(), (QStringList{QStringLiteral("Value for key Line Width is not NSNumber"),
                                                    QStringLiteral("Value for key Shadow is not NSNumber")}));
        else
            EXPECT_TRUE(console.lines().isEmpty());
    }
}

TEST(SettingItems, BooleanRestoreKeepsItsNullFlagWhileTheSetterClearsIt)
{
    TRBooleanSettingItem flag(QStringLiteral("show hint"));
    EXPECT_TRUE(flag.isNull());
    flag.fromJSONObject(itemJson("true"));
    EXPECT_TRUE(flag.value());
    // The restore sets the value but leaves the flag null, unlike the integer, string and
    // rectangle items. A complex item skips null children, so such a flag is not written until
    // setValue is called.
    EXPECT_TRUE(flag.isNull());
    flag.setValue(false);
    EXPECT_FALSE(flag.isNull());
}

TEST(SettingItems, StringRestoresOnlyStringsAndTracksAbsence)
{
    TRStringSettingItem keyOnly(QStringLiteral("slack team name"));
    EXPECT_TRUE(keyOnly.isNull());
    EXPECT_FALSE(keyOnly.toJSONObject().has_value());
    for (const char* wrong : {"5", "null", "true", "{}", "[\"x\"]"}) {
        SCOPED_TRACE(wrong);
        keyOnly.fromJSONObject(itemJson(wrong));
        EXPECT_TRUE(keyOnly.isNull());
        EXPECT_FALSE(keyOnly.value().has_value());
    }
    keyOnly.fromJSONObject(itemJson("\"T1\""));
    EXPECT_FALSE(keyOnly.isNull());
    EXPECT_EQ(keyOnly.value(), QStringLiteral("T1"));
    keyOnly.setValue(std::nullopt);
    EXPECT_TRUE(keyOnly.isNull());

    // Made with an absent value: not null, yet nothing to write.
    TRStringSettingItem absent(QStringLiteral("k"), std::nullopt);
    EXPECT_FALSE(absent.isNull());
    EXPECT_FALSE(absent.toJSONObject().has_value());
}

TEST(SettingItems, StringEnumRefusesUnlistedValues)
{
    const QStringList list{QStringLiteral("Solid"), QStringLiteral("Dashed")};
    EXPECT_EQ(TRStringEnumItem::create(QStringLiteral("Drawing Type"), QStringLiteral("Dotted"), list), nullptr);
    auto item = TRStringEnumItem::create(QStringLiteral("Drawing Type"), QStringLiteral("Solid"), list);
    ASSERT_NE(item, nullptr);

    SettingsConsoleCapture console;
    // "solid" differs from "Solid" only in case and is refused, so the match is exact.
    for (const char* wrong : {"\"Dotted\"", "\"solid\"", "1", "null"})
        item->fromJSONObject(itemJson(wrong));
    EXPECT_EQ(item->value(), QStringLiteral("Solid"));
    EXPECT_TRUE(console.lines().isEmpty()); // the file's unlisted values go quietly

    item->setValue(QStringLiteral("Dotted"));
    item->setValue(std::nullopt);
    EXPECT_EQ(item->value(), QStringLiteral("Solid"));
    EXPECT_EQ(console.lines(), (QStringList{QStringLiteral("Forbidden value Dotted for key Drawing Type"),
                                            QStringLiteral("Forbidden value (null) for key Drawing Type")}));
    item->fromJSONObject(itemJson("\"Dashed\""));
    EXPECT_EQ(item->value(), QStringLiteral("Dashed"));
}

TEST(SettingItems, RectRestoreCutsEachNumberToAWhole32BitNumber)
{
    struct Case {
        const char* input;
        QRectF expected;
    };
    // Each number is cut toward zero, so 10.9 gives 10 and -3.7 gives -3, and is held to the
    // 32-bit limits, so 1e12 gives 2147483647. A missing or non-numeric part becomes 0 instead of
    // keeping the old one: the first case has no height and ends with 0, not 4.
    const Case cases[] = {
        {R"({"origin": {"x": 10.9, "y": -3.7}, "size": {"width": 100.5}})", QRectF(10, -3, 100, 0)},
        {R"({"origin": {"x": "7"}, "size": {"width": 1, "height": 2}})", QRectF(0, 0, 1, 2)},
        {R"({"origin": {"x": 1e12, "y": -1e12}})", QRectF(2147483647, -2147483648.0, 0, 0)},
        {R"({})", QRectF(0, 0, 0, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        TRRectSettingItem item(QStringLiteral("r"), QRectF(1, 2, 3, 4));
        item.fromJSONObject(itemJson(c.input));
        EXPECT_EQ(item.value(), c.expected);
    }
    TRRectSettingItem kept(QStringLiteral("r"), QRectF(1, 2, 3, 4));
    kept.fromJSONObject(itemJson("[1, 2, 3, 4]"));
    EXPECT_EQ(kept.value(), QRectF(1, 2, 3, 4));

    TRRectSettingItem null(QStringLiteral("r"));
    EXPECT_TRUE(null.isNull());
    EXPECT_EQ(null.value(), QRectF());
    null.fromJSONObject(itemJson(R"({"origin": {"x": 5, "y": 6}, "size": {"width": 7, "height": 8}})"));
    EXPECT_FALSE(null.isNull());
    EXPECT_EQ(null.toJSONObject()->toObject(),
              itemJson(R"({"origin": {"x": 5, "y": 6}, "size": {"width": 7, "height": 8}})").toObject());
}

TEST(SettingItems, ColourIsWrittenAsSixUpperCaseDigitsAndRestoredOpaque)
{
    TRColorSettingItem item(QStringLiteral("Color"), QColor::fromRgbF(1, 0, 0, 0.5));
    EXPECT_EQ(item.toJSONObject()->toString(), QStringLiteral("FF0000"));
    item.setValue(QColor(10, 171, 255));
    // Small channels keep their leading zero: 10 is 0A, 171 is AB, 255 is FF.
    EXPECT_EQ(item.toJSONObject()->toString(), QStringLiteral("0AABFF"));

    struct Case {
        const char* input;
        QColor expected;
    };
    // QColor(1, 2, 3) is the start value and means refused: FF80 is shorter than six digits. Each
    // pair is scanned by itself, so ZZ gives 0 for red and leaves 80 and 00 intact. Text after the
    // sixth digit is ignored.
    const Case cases[] = {
        {"\"00ff80\"", QColor(0, 255, 128)},
        {"\"ZZ8000\"", QColor(0, 128, 0)},
        {"\"112233extra\"", QColor(0x11, 0x22, 0x33)},
        {"\"FF80\"", QColor(1, 2, 3)},
        {"255", QColor(1, 2, 3)},
        {"null", QColor(1, 2, 3)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        TRColorSettingItem restored(QStringLiteral("Color"), QColor(1, 2, 3));
        restored.fromJSONObject(itemJson(c.input));
        EXPECT_EQ(restored.value().rgba(), c.expected.rgba());
    }
}

TEST(SettingItems, TheColourItemReadsAndWritesAsTheColourHelperDoes)
{
    // Texts where a hexadecimal scan stops early, skips blanks or meets a sign.
    for (const char* text : {"8G00FF", "+F0000", " 80000", "0x1234", "-10000", "ffFFff", "00ff80", "7f7F7fZZ"}) {
        SCOPED_TRACE(text);
        TRColorSettingItem restored(QStringLiteral("Color"), QColor(1, 2, 3));
        restored.fromJSONObject(QJsonValue(QString::fromLatin1(text)));
        // The expected colour comes from the helper, not from fixed numbers, so the two must be
        // changed together. The 16-bit channels of rgba64 show differences that 8-bit ones would
        // round away.
        const QColor helper = TRColor::colorFromRGBString(QString::fromLatin1(text));
        EXPECT_EQ(restored.value().rgba64(), helper.rgba64());
        EXPECT_EQ(restored.toJSONObject()->toString(), TRColor::RGBString(helper));
    }
    // Fractions that fall between two 8-bit steps, such as 0.5 * 255 = 127.5 and 0.25 * 255 =
    // 63.75, so a different rounding in item and helper would show.
    for (const QColor& color : {QColor::fromRgbF(0.5f, 0.25f, 0.999f), QColor::fromRgbF(0.001f, 0.502f, 0.998f)}) {
        const TRColorSettingItem item(QStringLiteral("Color"), color);
        EXPECT_EQ(item.toJSONObject()->toString(), TRColor::RGBString(color));
    }
}

TEST(SettingItems, ComplexItemWritesNonNullChildrenUnderTheirKeys)
{
    TRComplexSettingItem item(QStringLiteral("General"));
    item.setIsNull(false);
    auto hidden = std::make_shared<TRStringSettingItem>(QStringLiteral("hidden"));
    // The restore gives the child a value and clears its null flag; setting the flag again shows
    // that the flag, not the value, keeps it out.
    hidden->fromJSONObject(itemJson("\"held but null\""));
    hidden->setIsNull(true);
    // Two children share the key "same". They are written in order, so the later 2 replaces the 1.
    item.setItems({
        std::make_shared<TRBooleanSettingItem>(QStringLiteral("a"), true),
        std::make_shared<TRIntegerSettingItem>(QStringLiteral("same"), 1, 0, 9), hidden,
        std::make_shared<TRIntegerSettingItem>(QStringLiteral("same"), 2, 0, 9),
        std::make_shared<TREnumSettingItem>(3, 0, 9), // no key: left out
    });
    EXPECT_EQ(item.toJSONObject()->toObject(), itemJson(R"({"a": true, "same": 2})").toObject());
}

TEST(SettingItems, ComplexItemRestoresKnownKeysAndIgnoresTheRest)
{
    TRComplexSettingItem item(QStringLiteral("x"));
    auto flag = std::make_shared<TRBooleanSettingItem>(QStringLiteral("flag"), false);
    auto count = std::make_shared<TRIntegerSettingItem>(QStringLiteral("count"), 1, 0, 9);
    item.setItems({flag, count});

    // The string for count goes to the child, which refuses it and keeps 1; that does not stop
    // flag from being restored.
    item.fromJSONObject(itemJson(R"({"flag": true, "unknown": 5, "count": "many"})"));
    EXPECT_FALSE(item.isNull());
    EXPECT_TRUE(flag->value());
    EXPECT_EQ(count->value(), 1u);

    for (const char* notAnObject : {"[1, 2]", "7", "\"flag\""}) {
        SCOPED_TRACE(notAnObject);
        item.fromJSONObject(itemJson(notAnObject));
        EXPECT_TRUE(flag->value());
        EXPECT_EQ(count->value(), 1u);
    }
}

TEST(SettingItems, ComplexItemWithOneUserNameChildAcceptsAnExportedUserName)
{
    TRComplexSettingItem credentials(QStringLiteral("Credentials"));
    auto userName = std::make_shared<TRStringSettingItem>(QStringLiteral("User Name"));
    credentials.setItems({userName});
    // access_key_id is the name an export gives to the user name. With User Name as the sole child
    // it is taken as that child's value.
    credentials.fromJSONObject(itemJson(R"({"access_key_id": "AKIA1"})"));
    EXPECT_EQ(userName->value(), QStringLiteral("AKIA1"));

    // With a second child the export name means nothing.
    auto other = std::make_shared<TRStringSettingItem>(QStringLiteral("Host"));
    credentials.setItems({userName, other});
    credentials.fromJSONObject(itemJson(R"({"access_key_id": "AKIA2"})"));
    EXPECT_EQ(userName->value(), QStringLiteral("AKIA1"));
}

TEST(SettingItems, ComplexItemReportsWhatItCannotWriteToTheActivityLog)
{
    TRComplexSettingItem item(QStringLiteral("Video"));
    item.setIsNull(false);
    // One null pointer, one child that is not null but has no value, and one good child: the first
    // two are skipped and logged, and the good one is still written.
    item.setItems({nullptr, std::make_shared<TRStringSettingItem>(QStringLiteral("Quality"), std::nullopt),
                   std::make_shared<TRBooleanSettingItem>(QStringLiteral("ok"), true)});
    EXPECT_EQ(item.toJSONObject()->toObject(), itemJson(R"({"ok": true})").toObject());
    // The newest line comes first: the null pointer, met first, is at index 1 and the Quality
    // child at 0. The log belongs to a shared instance and may hold lines of other tests, so the
    // size is checked as at least 2.
    const QJsonArray activity = TRLogManager::instance().activityLog();
    ASSERT_GE(activity.size(), 2);
    EXPECT_EQ(activity.at(1)[QStringLiteral("Name")].toString(),
              QStringLiteral("Settings Error! Setting for key Video contains nil settings"));
    EXPECT_TRUE(activity.at(0)[QStringLiteral("Name")].toString().startsWith(
        QStringLiteral("Settings Error! Cannot serialize setting ")));
    EXPECT_TRUE(activity.at(0)[QStringLiteral("Name")].toString().endsWith(
        QStringLiteral(" for key Quality in setting Video")));

    SettingsConsoleCapture console;
    item.setIsNull(true);
    EXPECT_FALSE(item.toJSONObject().has_value());
    EXPECT_TRUE(console.contains(QStringLiteral("Settings Error: someone trying to flush setting with isNull = True")));
}

} // namespace
