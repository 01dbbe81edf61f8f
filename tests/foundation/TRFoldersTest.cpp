/*
 * Checks the folders that are derived from the XDG variables, the home folder and the product
 * name, and how ensureDir creates them. Environment and product name are shared by the whole
 * process, so each test begins with useFreshHome, and the tests that alter either of them set it
 * again at their end.
 */
#include "foundation/TRFolders.h"

#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

TEST(Folders, FollowTheXdgBaseFolders)
{
    const QString home = tavrilen::test::useFreshHome();
    EXPECT_EQ(TRFolders::homeDir(), home);
    EXPECT_EQ(TRFolders::settingsDir(), home + "/.config/Tavrilen");
    EXPECT_EQ(TRFolders::stateDir(), home + "/.local/state/Tavrilen");
    EXPECT_EQ(TRFolders::thumbsDir(), home + "/.local/share/Tavrilen/thumbs");
    EXPECT_EQ(TRFolders::tmpDir(), home + "/.cache/Tavrilen/tmp");
    EXPECT_EQ(TRFolders::defaultSaveDir(), home + "/Pictures/Tavrilen");
    EXPECT_EQ(TRFolders::movieDir(), home + "/Videos/Tavrilen");
    EXPECT_EQ(TRFolders::downloadsDir(), home + "/Downloads/Tavrilen");
    EXPECT_EQ(TRFolders::defaultsFile(), home + "/.config/Tavrilen/defaults.conf");
    EXPECT_EQ(TRFolders::autostartFile(), home + "/.config/autostart/tavrilen.desktop");
}

TEST(Folders, UnsetOrRelativeXdgVariablesFallBackBelowHome)
{
    const QString home = tavrilen::test::useFreshHome();
    qunsetenv("XDG_STATE_HOME");
    // The XDG rules call a relative path invalid, so it has to count as unset.
    qputenv("XDG_CONFIG_HOME", "relative/path");
    EXPECT_EQ(TRFolders::stateDir(), home + "/.local/state/Tavrilen");
    EXPECT_EQ(TRFolders::settingsDir(), home + "/.config/Tavrilen");
    tavrilen::test::useFreshHome();
}

TEST(Folders, ProductNameNamesEveryFolder)
{
    const QString home = tavrilen::test::useFreshHome();
    TRFolders::setProductName("Other");
    EXPECT_EQ(TRFolders::settingsDir(), home + "/.config/Other");
    EXPECT_EQ(TRFolders::defaultSaveDir(), home + "/Pictures/Other");
    TRFolders::setProductName("Tavrilen");
}

TEST(Folders, EnsureDirCreatesPrivateFoldersAndRefusesAFileInTheWay)
{
    const QString home = tavrilen::test::useFreshHome();
    const QString tmp = TRFolders::tmpDir();
    ASSERT_TRUE(TRFolders::ensureDir(tmp, 0700));
    EXPECT_TRUE(QFileInfo(tmp).isDir());
    // A folder made with the common mode 0755 would leave all three of these bits set; 0700 leaves
    // none.
    EXPECT_EQ(QFileInfo(tmp).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::ExeOther), 0);
    EXPECT_TRUE(TRFolders::ensureDir(tmp)); // already there

    QFile blocker(home + "/blocked");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // A path that exists is not enough: it has to be a folder. Nor can a folder be made below a
    // plain file.
    EXPECT_FALSE(TRFolders::ensureDir(home + "/blocked"));
    EXPECT_FALSE(TRFolders::ensureDir(home + "/blocked/inside"));
}
