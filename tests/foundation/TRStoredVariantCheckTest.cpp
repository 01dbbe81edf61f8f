#include "foundation/TRStoredVariantCheck.h"
#include "foundation/TRUserDefaults.h"

#include "support/QtPrinters.h"
#include "support/TestEnvironment.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QIODevice>
#include <QSettings>

#include <gtest/gtest.h>

namespace {
// A variant's bytes as QSettings stores them.
QByteArray stored(const QVariant& value)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream.setVersion(QDataStream::Qt_4_0);
    stream << value;
    return bytes;
}

QByteArray withNumberAt(QByteArray bytes, qsizetype at, quint32 number)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = char(number >> (24 - 8 * i));
    return bytes;
}

const QVariantMap settingsLike{{"hotkeys", QStringList{"TRHotkeyAllScreens", "TRHotkeyCropAndUpload"}},
                               {"count", 3},
                               {"scale", 2.5},
                               {"flag", true},
                               {"bytes", QByteArray("z")},
                               {"nested", QVariantList{QVariantMap{{"a", 1}}, QString()}}};
} // namespace

TEST(StoredVariantCheck, WhatQSettingsWritesPassesAndDamagedCountsDoNot)
{
    const QByteArray list = stored(QStringList{"a", "b"}); // type, count, two strings
    const struct {
        const char* what;
        QByteArray bytes;
        bool safe;
    } cases[] = {
        {"a map of the types settings hold", stored(settingsLike), true},
        {"an empty list", stored(QStringList{}), true},
        {"a list", list, true},
        {"a list of billions", withNumberAt(list, 4, 0x7fffffff), false},
        {"a list counting one more than it holds", withNumberAt(list, 4, 3), false},
        {"a string longer than the bytes", withNumberAt(list, 8, 1000), false},
        {"a string of an odd length", withNumberAt(stored(QString("ab")), 4, 3), false},
        {"cut off", list.chopped(1), false},
        {"bytes left over", list + '\0', false},
        {"no bytes", QByteArray(), false},
        {"a type settings do not hold", withNumberAt(list, 0, 200), false},
        {"a map of billions", withNumberAt(stored(QVariantMap{}), 4, 0xfffffff0), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TRStoredVariantCheck::isSafe(c.bytes), c.safe) << c.what;
}

TEST(StoredVariantCheck, NestingDeeperThanAnySettingIsRefused)
{
    QVariant deep = 1;
    for (int i = 0; i < 200; ++i)
        deep = QVariantList{deep};
    EXPECT_FALSE(TRStoredVariantCheck::isSafe(stored(deep)));
}

namespace {
// A defaults file holding the variant, every byte escaped as QSettings reads it.
QByteArray defaultsFileWith(const QByteArray& variant)
{
    QByteArray escaped;
    for (const char byte : variant)
        escaped += "\\x" + QByteArray::number(uchar(byte), 16);
    return "[General]\ndeleted_hotkeys=@Variant(" + escaped + ")\nTRUE_MGUID=0b7a\n";
}
} // namespace

TEST(StoredVariantCheck, AUserDefaultsFileWithADamagedVariantIsKeptAsideBeforeQSettingsReadsIt)
{
    const QString folder = tavrilen::test::useFreshHome() + "/defaults";
    QDir().mkpath(folder);
    const QString path = folder + "/defaults.conf";
    const QVariantMap deleted{{"hotkeys", QStringList{"a", "b"}}};
    const QByteArray bytes = stored(deleted);
    // Type and count of the map, the key "hotkeys", the list's type, then its count.
    const qsizetype listCount = 4 + 4 + 4 + 14 + 4;
    ASSERT_EQ(bytes.mid(listCount, 4), QByteArray("\0\0\0\x02", 4));
    const auto write = [&](const QByteArray& text) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    };
    write(defaultsFileWith(bytes));
    {
        TRUserDefaults defaults(path);
        EXPECT_TRUE(defaults.damagedFileKeptAt().isEmpty());
        EXPECT_EQ(defaults.value("deleted_hotkeys").toMap(), deleted);
    }
    // The list's count damaged: QSettings would reserve room for two billion strings. Lists in
    // lists a hundred thousand deep: its decoding would recurse until the stack runs out.
    QByteArray deep;
    for (int i = 0; i < 100000; ++i)
        deep += QByteArray("\0\0\0\x09\0\0\0\x01", 8);
    deep += QByteArray(4, '\0');
    for (const QByteArray& variant : {withNumberAt(bytes, listCount, 0x7fffffff), deep}) {
        const QByteArray damaged = defaultsFileWith(variant);
        write(damaged);
        TRUserDefaults defaults(path);
        ASSERT_FALSE(defaults.damagedFileKeptAt().isEmpty());
        QFile kept(defaults.damagedFileKeptAt());
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), damaged);
        EXPECT_FALSE(defaults.contains("deleted_hotkeys"));
        EXPECT_EQ(defaults.value("TRUE_MGUID").toString(), "0b7a");
        EXPECT_TRUE(defaults.sync());
        TRUserDefaults later(path);
        EXPECT_TRUE(later.damagedFileKeptAt().isEmpty());
        EXPECT_EQ(later.value("TRUE_MGUID").toString(), "0b7a");
        kept.remove();
    }
}

TEST(StoredVariantCheck, EveryValueQSettingsWouldDecodeIsCheckedWhereverAndHoweverItIsWritten)
{
    // A list counting two billion strings, each byte escaped as QSettings reads it.
    QByteArray billions;
    for (const char byte : withNumberAt(stored(QStringList{"a", "b"}), 4, 0x7fffffff))
        billions += "\\x" + QByteArray::number(uchar(byte), 16);
    const QByteArray variant = "@Variant(" + billions + ")";
    const qsizetype secondByte = billions.indexOf("\\x", 1);
    const struct {
        const char* what;
        QByteArray lines;
        const char* keptValue = nullptr; // of deleted_hotkeys, when one of its lines is harmless
    } cases[] = {
        {"under a key given again later", "deleted_hotkeys=" + variant + "\ndeleted_hotkeys=x", "x"},
        {"an item of a list", "deleted_hotkeys=x, " + variant + ", y"},
        {"its @ written as a hex escape", "deleted_hotkeys=\\x40" + variant.mid(1)},
        {"its @ written as an octal escape", "deleted_hotkeys=\\100" + variant.mid(1)},
        {"behind an escape that is dropped", "deleted_hotkeys=\\z" + variant},
        {"in quotes, spaces around", "deleted_hotkeys= \"" + variant + "\" "},
        {"carried over a line end",
         "deleted_hotkeys=@Variant(" + billions.left(secondByte) + "\\\n" + billions.mid(secondByte) + ")"},
        {"as a stored date", "deleted_hotkeys=@DateTime(" + billions + ")"},
        {"under a section header cut off", "[Hotkeys\ndeleted_hotkeys=" + variant},
        // QSettings drops a UTF-8 sequence left unfinished at the value's end.
        {"followed by a byte that is not whole UTF-8", "deleted_hotkeys=" + variant + "\xd9"},
        // A lone lead byte takes the next byte of the value that is not an escape with it, and
        // the replacement character becomes '?', the top byte of a list's count: a billion.
        {"after a byte that is not whole UTF-8",
         "deleted_hotkeys=@Variant(\\0\\0\\0\\t\xd9\\z" + QByteArray(1, '\0') + "\\0\\0\\0)"},
    };
    const QString folder = tavrilen::test::useFreshHome() + "/defaults";
    QDir().mkpath(folder);
    int n = 0;
    for (const auto& c : cases) {
        // A file of its own each time: QSettings keeps what it read of a path for the process.
        const QString path = folder + QString("/defaults-%1.conf").arg(++n);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[General]\nTRUE_MGUID=0b7a\n" + c.lines + "\n");
        file.close();
        TRUserDefaults defaults(path);
        EXPECT_FALSE(defaults.damagedFileKeptAt().isEmpty()) << c.what;
        EXPECT_EQ(defaults.value("deleted_hotkeys"), c.keptValue ? QVariant(c.keptValue) : QVariant()) << c.what;
        EXPECT_EQ(defaults.value("TRUE_MGUID").toString(), "0b7a") << c.what;
    }
}
