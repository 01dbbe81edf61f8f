// Where the synced folder's items go: the stored relative path in its one form, refused when it
// would lead out of the chosen folder (by "..", an encoded "..", or a link), and the copy that
// puts an item there, made off the main thread.
#include "settings/accounts/TRiCloudDriveAccount.h"
#include "support/EventWaits.h"
#include "upload/services/icloud/TRSyncedFolder.h"
#include "upload/services/icloud/TRUploadiCloud.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {

struct PathCase {
    const char* stored;
    const char* canonical; // nullptr: refused
};

TEST(TRSyncedFolderTest, StoredPathsTakeOneFormAndThoseLeavingTheFolderAreRefused)
{
    const PathCase cases[] = {
        {"", "/"},
        {"/", "/"},
        {"//", "/"},
        {"/Photos/", "/Photos/"},
        {"Photos", "/Photos/"},
        {"//Work//2019%20Q1//", "/Work/2019%20Q1/"},
        {"/Work/2019 Q1/", "/Work/2019%20Q1/"},
        {"/Über/", "/%C3%9Cber/"},
        {"../../etc", nullptr},
        {"/../etc/", nullptr},
        {"/Photos/../../etc/", nullptr},
        {"/%2E%2E/etc/", nullptr},
        {"/a%2Fb/", nullptr},
        {"/./Photos/", nullptr},
        {"/a%00b/", nullptr},
        {"/a\\..\\b/", nullptr},
    };
    for (const PathCase& c : cases) {
        const std::optional<QString> canonical = TRSyncedFolder::canonicalRelativePath(QString::fromUtf8(c.stored));
        if (c.canonical)
            EXPECT_EQ(canonical.value_or("(refused)"), QString::fromUtf8(c.canonical)) << c.stored;
        else
            EXPECT_FALSE(canonical.has_value()) << c.stored << " gave " << canonical->toStdString();
    }
}

struct SyncedFolderTest : ::testing::Test {
    QTemporaryDir dir;
    QString base;
    void SetUp() override
    {
        base = QDir(dir.path()).canonicalPath() + "/Sync";
        ASSERT_TRUE(QDir().mkpath(base + "/Work/2019 Q1"));
        ASSERT_TRUE(QDir().mkpath(dir.path() + "/outside"));
    }
};

TEST_F(SyncedFolderTest, TheChosenFolderIsFoundInsideTheBaseAndNothingLeadsOutOfIt)
{
    EXPECT_EQ(TRSyncedFolder::locate(base, "/Work/2019%20Q1/").folder, base + "/Work/2019 Q1");
    EXPECT_EQ(TRSyncedFolder::locate(base, "/").folder, base);
    EXPECT_EQ(TRSyncedFolder::locate(base, "").folder, base);
    // A folder not made yet is a destination all the same.
    EXPECT_EQ(TRSyncedFolder::locate(base, "/New/").folder, base + "/New");

    const TRSyncedFolder::Location escape = TRSyncedFolder::locate(base, "../../etc");
    EXPECT_TRUE(escape.folder.isEmpty());
    EXPECT_FALSE(escape.notChosen);
    EXPECT_TRUE(escape.error.contains("leads out of the synced folder")) << escape.error.toStdString();

    // A link inside the synced folder that points out of it.
    ASSERT_TRUE(QFile::link(dir.path() + "/outside", base + "/Away"));
    EXPECT_TRUE(TRSyncedFolder::locate(base, "/Away/").folder.isEmpty());
    EXPECT_TRUE(TRSyncedFolder::locate(base, "/Away/deeper/").folder.isEmpty());
    // One that stays inside is followed.
    ASSERT_TRUE(QFile::link(base + "/Work", base + "/Shortcut"));
    EXPECT_EQ(TRSyncedFolder::locate(base, "/Shortcut/").folder, base + "/Shortcut");

    const TRSyncedFolder::Location none = TRSyncedFolder::locate(QString(), "/Photos/");
    EXPECT_TRUE(none.notChosen);
    EXPECT_TRUE(none.error.startsWith("No synced folder is chosen: choose one")) << none.error.toStdString();
    EXPECT_TRUE(TRSyncedFolder::locate(base + "/missing", "/").folder.isEmpty());
}

TEST_F(SyncedFolderTest, AFolderBelowTheBaseHasItsRelativePathAndOthersHaveNone)
{
    EXPECT_EQ(TRSyncedFolder::relativePathOf(base, base + "/Work/2019 Q1").value_or(""), "/Work/2019%20Q1/");
    EXPECT_EQ(TRSyncedFolder::relativePathOf(base, base).value_or(""), "/");
    EXPECT_FALSE(TRSyncedFolder::relativePathOf(base, dir.path() + "/outside").has_value());
    EXPECT_FALSE(TRSyncedFolder::relativePathOf(base, base + "2").has_value());
}

TEST_F(SyncedFolderTest, AnItemIsCopiedOffTheMainThreadIntoTheChosenFolderReplacingOneOfItsName)
{
    const QString source = dir.path() + "/clip.mp4";
    QFile file(source);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const QByteArray bytes(3 * 1024 * 1024 + 17, 'm');
    file.write(bytes);
    file.close();
    QFile older(base + "/Work/2019 Q1/clip.mp4");
    ASSERT_TRUE(older.open(QIODevice::WriteOnly));
    older.write("older");
    older.close();

    QObject context;
    std::optional<TRUploadiCloud::Result> result;
    TRUploadiCloud::upload(TRSyncedFolder::locate(base, "/Work/2019%20Q1/"), {source, {}, "clip.mp4"}, &context,
                           [&](const TRUploadiCloud::Result& r) {
                               EXPECT_EQ(QThread::currentThread(), context.thread());
                               result = r;
                           });
    // Nothing is copied while the caller waits: the answer comes on a later turn.
    EXPECT_FALSE(result.has_value());
    ASSERT_TRUE(tavrilen::test::waitUntil([&] { return result.has_value(); }, 10000));
    ASSERT_TRUE(result->ok) << result->error.toStdString();
    EXPECT_EQ(result->path, base + "/Work/2019 Q1/clip.mp4");
    QFile copy(result->path);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), bytes);
    EXPECT_EQ(QDir(base + "/Work/2019 Q1").entryList(QDir::Files | QDir::Hidden), QStringList{"clip.mp4"});

    // Bytes go into a folder that is made for them.
    const TRUploadiCloud::Result written = TRUploadiCloud::put(base + "/New/Deeper", {{}, "png bytes", "shot.png"});
    ASSERT_TRUE(written.ok) << written.error.toStdString();
    EXPECT_TRUE(QFile::exists(base + "/New/Deeper/shot.png"));
    // A name cannot lead elsewhere either.
    const TRUploadiCloud::Result named = TRUploadiCloud::put(base, {{}, "x", "../escape.png"});
    ASSERT_TRUE(named.ok);
    EXPECT_EQ(named.path, base + "/escape.png");

    // A refused place answers at once, with nothing written.
    std::optional<TRUploadiCloud::Result> refused;
    TRUploadiCloud::upload(TRSyncedFolder::locate(base, "../../etc"), {source, {}, "clip.mp4"}, &context,
                           [&](const TRUploadiCloud::Result& r) { refused = r; });
    ASSERT_TRUE(refused.has_value());
    EXPECT_FALSE(refused->ok);
    EXPECT_TRUE(refused->error.contains("leads out")) << refused->error.toStdString();
}

TEST_F(SyncedFolderTest, AnOlderSettingNamingTheFolderItselfGoesThroughTheSameChecks)
{
    ASSERT_TRUE(QFile::link(dir.path() + "/outside", base + "/Linked"));
    TRiCloudDriveAccount account(QStringLiteral("iCloud Drive"));
    account.initilize();
    const struct {
        QString path;
        QString folder; // empty: refused
    } cases[] = {
        // The folder itself, as older versions stored it: it is the place, with links followed.
        {base + "/Work", base + "/Work"},
        {base + "/Work/../Work/2019 Q1", base + "/Work/2019 Q1"},
        {base + "/Linked", QDir(dir.path()).canonicalPath() + "/outside"},
        // A folder that is not there is not a place at all.
        {base + "/Gone", QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        account.setPath(c.path);
        const TRSyncedFolder::Location location = TRSyncedFolder::locate(account);
        EXPECT_EQ(location.folder, c.folder);
        if (c.folder.isEmpty()) {
            EXPECT_FALSE(location.error.isEmpty());
        } else {
            EXPECT_TRUE(location.error.isEmpty()) << location.error.toStdString();
            EXPECT_EQ(QFileInfo(location.folder).canonicalFilePath(), location.folder);
        }
    }
}

TEST_F(SyncedFolderTest, ACopyWhoseAskerWentAwayAnswersNobody)
{
    const QString source = dir.path() + "/big.bin";
    QFile file(source);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(8 * 1024 * 1024, 'b'));
    file.close();
    bool answered = false;
    auto context = std::make_unique<QObject>();
    TRUploadiCloud::upload(TRSyncedFolder::locate(base, "/"), {source, {}, "big.bin"}, context.get(),
                           [&](const TRUploadiCloud::Result&) { answered = true; });
    context.reset();
    // The copy itself still ends; its answer has nobody to go to.
    ASSERT_TRUE(tavrilen::test::waitUntil([&] { return QFileInfo(base + "/big.bin").size() == 8 * 1024 * 1024; },
                                          10000));
    QObject later;
    bool second = false;
    TRUploadiCloud::upload(TRSyncedFolder::locate(base, "/"), {{}, "x", "small.bin"}, &later,
                           [&](const TRUploadiCloud::Result&) { second = true; });
    ASSERT_TRUE(tavrilen::test::waitUntil([&] { return second; }, 10000));
    EXPECT_FALSE(answered);
}

} // namespace
