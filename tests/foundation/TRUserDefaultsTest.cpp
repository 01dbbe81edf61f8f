#include "foundation/TRUserDefaults.h"

#include "support/QtPrinters.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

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
