#include "foundation/TRUserDefaults.h"

#include "support/QtPrinters.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>
#include <unistd.h>

TEST(UserDefaults, KeysWithSlashesStayFlatAndValuesSurviveANewReader)
{
    const QString path = tavrilen::test::useFreshHome() + "/config/Tavrilen/defaults.conf";
    {
        TRUserDefaults defaults(path);
        defaults.setValue("icloud photos access", true);
        defaults.setValue("Record/Pause prompt", "1");
        defaults.setValue("100%/done", 7);
        defaults.setValue("dont_show", 1);
        defaults.remove("dont_show");
        ASSERT_TRUE(defaults.sync());
    }
    EXPECT_EQ(QFile::permissions(QFileInfo(path).absolutePath()) & 0x0077, 0); // the folder is private

    TRUserDefaults reader(path);
    EXPECT_TRUE(reader.value("icloud photos access").toBool());
    EXPECT_EQ(reader.value("Record/Pause prompt").toString(), "1");
    EXPECT_EQ(reader.value("100%/done").toInt(), 7);
    EXPECT_FALSE(reader.contains("Record"));
    EXPECT_FALSE(reader.contains("dont_show"));
}

TEST(UserDefaults, AFileThatCannotBeWrittenIsReportedBySync)
{
    const QString folder = tavrilen::test::useFreshHome() + "/defaults-is-a-folder";
    QDir().mkpath(folder + "/defaults.conf");
    TRUserDefaults defaults(folder + "/defaults.conf");
    defaults.setValue("check_is_defaults_fine", "1");
    EXPECT_FALSE(defaults.sync());
}

TEST(UserDefaults, WhyAFileCannotBeWrittenNamesWhatIsInTheWay)
{
    const QString home = tavrilen::test::useFreshHome();
    const bool root = ::geteuid() == 0;
    QDir().mkpath(home + "/as-folder/defaults.conf");
    QFile(home + "/plain").open(QIODevice::WriteOnly);
    QDir().mkpath(home + "/locked");
    QFile::setPermissions(home + "/locked", QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    QDir().mkpath(home + "/fixed");
    QFile(home + "/fixed/defaults.conf").open(QIODevice::WriteOnly);
    QFile::setPermissions(home + "/fixed/defaults.conf", QFileDevice::ReadOwner);
    struct Case {
        QString path;
        QString english;
        bool asRoot; // permissions do not stop root
    };
    const Case cases[] = {
        {home + "/as-folder/defaults.conf",
         home + "/as-folder/defaults.conf is a folder where the settings file belongs", true},
        {home + "/plain/defaults.conf", home + "/plain is a file where the settings folder belongs", true},
        {home + "/plain/sub/defaults.conf", "The settings folder " + home + "/plain/sub cannot be created", true},
        {home + "/locked/defaults.conf", "The settings folder " + home + "/locked is read-only", false},
        {home + "/fixed/defaults.conf", "The settings file " + home + "/fixed/defaults.conf is read-only", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        if (root && !c.asRoot)
            continue;
        TRUserDefaults defaults(c.path);
        defaults.setValue("check", "1");
        EXPECT_FALSE(defaults.sync());
        EXPECT_EQ(defaults.whyNotWritable(TRStrings::Language::English), c.english);
        EXPECT_FALSE(defaults.whyNotWritable(TRStrings::Language::Russian).isEmpty());
    }
    QFile::setPermissions(home + "/locked", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST(UserDefaults, AFileWithLinesThatCannotBeReadIsKeptAsideAndTheRestWorksOn)
{
    const QString folder = tavrilen::test::useFreshHome() + "/defaults";
    QDir().mkpath(folder);
    const QByteArray readable = "[General]\nTRUE_MGUID=0b7a\nNSInitialToolTipDelay=500\n";
    // Lines QSettings cannot read: groups that are never closed, and a line without "=" (read
    // only when its section is first asked for).
    const QByteArray damages[] = {"[broken\nx=1\n", "[\n", "[a\nb]\n", "no equals sign\n", "[Other]\nno equals sign\n"};
    for (const QByteArray& damage : damages) {
        SCOPED_TRACE(damage.toStdString());
        const QString path = folder + "/defaults-" + QString::number(qHash(damage)) + ".conf";
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(readable + damage);
        }
        TRUserDefaults defaults(path);
        ASSERT_FALSE(defaults.damagedFileKeptAt().isEmpty());
        QFile kept(defaults.damagedFileKeptAt());
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), readable + damage);
        EXPECT_EQ(defaults.value("TRUE_MGUID").toString(), "0b7a");

        // The start's check of the file passes.
        defaults.setValue("check_is_defaults_fine", "1");
        EXPECT_TRUE(defaults.sync());
        defaults.remove("check_is_defaults_fine");
        EXPECT_TRUE(defaults.sync());

        TRUserDefaults later(path);
        EXPECT_TRUE(later.damagedFileKeptAt().isEmpty());
        EXPECT_EQ(later.value("NSInitialToolTipDelay").toInt(), 500);
        EXPECT_FALSE(later.contains("check_is_defaults_fine"));
    }
}
