#include "foundation/TRSafeFile.h"

#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace safe_file_test {

enum class Kind { File, LinkToFile, Folder, Pipe };

bool makeEntry(const QString& path, Kind kind, const QString& aside)
{
    switch (kind) {
    case Kind::File: {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write("half written") > 0;
    }
    case Kind::LinkToFile:
        return QFile::link(aside, path);
    case Kind::Folder:
        return QDir().mkpath(path);
    case Kind::Pipe:
        return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
    }
    return false;
}

TEST(SafeFileStaleTemporaries, OnlyRegularFilesNamedAsTheWritersTemporariesGo)
{
    const QString home = tavrilen::test::useFreshHome();
    const QString folder = home + "/written";
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString aside = home + "/kept.txt";
    ASSERT_TRUE(makeEntry(aside, Kind::File, {}));
    const struct {
        QString name;
        Kind kind;
        bool removed;
    } cases[] = {
        {".tavrilen-aB3dE6gH9jK2.part", Kind::File, true},
        {".tavrilen-000000000000.part", Kind::File, true},
        {".tavrilen-ZZZZZZZZZZZZ.part", Kind::File, true},
        {".tavrilen-aB3dE6gH9jK.part", Kind::File, false}, // eleven
        {".tavrilen-aB3dE6gH9jK2x.part", Kind::File, false}, // thirteen
        {".tavrilen-aB3dE-gH9jK2.part", Kind::File, false},
        {".tavrilen-aB3dE_gH9jK2.part", Kind::File, false},
        {".tavrilen-aB3dE gH9jK2.part", Kind::File, false},
        {QString::fromUtf8(".tavrilen-aB3dé6gH9jK2.part"), Kind::File, false},
        {QString::fromUtf8(".tavrilen-aB3d٣6gH9jK2.part"), Kind::File, false},
        {".TAVRILEN-aB3dE6gH9jK2.PART", Kind::File, false},
        {".tavrilen-aB3dE6gH9jK2.part.bak", Kind::File, false},
        {".tavrilen-aB3dE6gH9jK2.par", Kind::File, false},
        {"x.tavrilen-aB3dE6gH9jK2.part", Kind::File, false},
        {"tavrilen-aB3dE6gH9jK2.part", Kind::File, false},
        {".tavrilen-.part", Kind::File, false},
        {"settings.json", Kind::File, false},
        {".tavrilen-L1nkL1nkL1nk.part", Kind::LinkToFile, false},
        {".tavrilen-F0lderF0lder.part", Kind::Folder, false},
        {".tavrilen-P1peP1peP1pe.part", Kind::Pipe, false},
    };
    int expected = 0;
    for (const auto& entry : cases) {
        ASSERT_TRUE(makeEntry(folder + '/' + entry.name, entry.kind, aside)) << entry.name.toStdString();
        expected += entry.removed ? 1 : 0;
    }
    // One the writer itself made and never placed.
    const auto made = TRSafeFile::makeTemporaryFile(folder);
    ASSERT_TRUE(made.has_value());
    ++expected;
    // A temporary in a folder below is not this folder's.
    ASSERT_TRUE(QDir().mkpath(folder + "/below"));
    ASSERT_TRUE(makeEntry(folder + "/below/.tavrilen-aB3dE6gH9jK2.part", Kind::File, {}));

    EXPECT_EQ(TRSafeFile::removeStaleTemporaries(folder), expected);
    for (const auto& entry : cases) {
        const QFileInfo info(folder + '/' + entry.name);
        EXPECT_EQ(info.exists() || info.isSymLink(), !entry.removed) << entry.name.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(*made));
    EXPECT_TRUE(QFileInfo::exists(folder + "/below/.tavrilen-aB3dE6gH9jK2.part"));
    EXPECT_TRUE(QFileInfo::exists(aside)); // a link's target stays
    // Nothing more to remove, and no folder at all removes nothing.
    EXPECT_EQ(TRSafeFile::removeStaleTemporaries(folder), 0);
    EXPECT_EQ(TRSafeFile::removeStaleTemporaries(home + "/missing"), 0);
}

// Another program's save that comes while the replacement is on its way to the disk is kept;
// one that does not come lets the replacement through. No temporary file stays either way.
TEST(SafeFileReplacingIf, AChangeMadeMeanwhileIsNotWrittenOver)
{
    const QString folder = tavrilen::test::useFreshHome() + "/replaced";
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + "/settings.json";
    const auto contents = [&] {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    ASSERT_TRUE(TRSafeFile::writeReplacing(path, "first"));
    for (const bool editedMeanwhile : {true, false}) {
        SCOPED_TRACE(editedMeanwhile ? "edited meanwhile" : "left alone");
        ASSERT_TRUE(TRSafeFile::writeReplacing(path, "first"));
        bool asked = false;
        const auto stillCurrent = [&] {
            asked = true;
            if (editedMeanwhile) {
                QFile editor(path); // in place, as an editor saves
                EXPECT_TRUE(editor.open(QIODevice::WriteOnly | QIODevice::Truncate));
                editor.write("the user's edit");
            }
            return contents() == "first";
        };
        bool overtaken = true;
        TRError error;
        EXPECT_EQ(TRSafeFile::writeReplacingIf(path, "the program's", stillCurrent, &overtaken, &error, 0600),
                  !editedMeanwhile);
        EXPECT_TRUE(asked);
        EXPECT_EQ(overtaken, editedMeanwhile);
        EXPECT_EQ(contents(), editedMeanwhile ? QByteArray("the user's edit") : QByteArray("the program's"));
        EXPECT_EQ(error.description.isEmpty(), !editedMeanwhile) << error.description.toStdString();
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"settings.json"});
    }
}

} // namespace safe_file_test
