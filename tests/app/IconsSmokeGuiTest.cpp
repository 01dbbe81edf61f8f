// The shipped program's pictures as a desktop shows them: the tray item names the theme's icon,
// every window carries the program's icon, and no picture the program asks for is missing.
#include "support/EventWaits.h"
#include "support/ProgramFixture.h"

#include <QFile>
#include <QProcess>

namespace {

using tavrilen::test::TavrilenProgram;
using tavrilen::test::TestTrayHost;
using tavrilen::test::waitUntil;

QString windowProperty(const QString& window, const QString& property)
{
    QProcess xprop;
    xprop.start("xprop", {"-id", window, property});
    xprop.waitForFinished(10000);
    return QString::fromUtf8(xprop.readAllStandardOutput());
}

class IconsSmokeTest : public tavrilen::test::ProgramFixture {};

TEST_F(IconsSmokeTest, TheTrayNamesTheThemeIconWindowsCarryTheIconAndNoPictureIsMissing)
{
    // Installed for the user as tools/run installs it: the theme has the program's icon.
    ASSERT_EQ(QProcess::execute(TAVRILEN_SOURCE_DIR "/tools/install-desktop-entry", {TAVRILEN_BINARY}), 0);
    const QString output = home + "/program-output";
    program.setOutputFile(output);
    startInTray();
    EXPECT_EQ(TestTrayHost::iconName(program.service()), "tavrilen");

    ASSERT_TRUE(program.clickMenuItem("About Tavrilen"));
    const auto about = program.waitForWindow("About Tavrilen");
    ASSERT_TRUE(about.has_value());
    // Some time for the window's properties to be set after it maps.
    EXPECT_TRUE(waitUntil([&] { return windowProperty(about->id, "_NET_WM_ICON").contains("Icon ("); }, 5000))
        << windowProperty(about->id, "_NET_WM_ICON").left(200).toStdString();

    // The About window's OK, then Quit.
    EXPECT_EQ(QProcess::execute("xdotool", {"mousemove", "--window", about->id, "440", "268", "sleep", "0.2", "click",
                                            "1"}),
              0);
    EXPECT_TRUE(waitUntil([&] { return !program.waitForWindow("About Tavrilen", 100).has_value(); }, 10000));
    EXPECT_TRUE(program.quitFromMenu());
    QFile file(output);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString said = QString::fromUtf8(file.readAll());
    EXPECT_FALSE(said.contains("Cannot open file")) << said.toStdString();
    EXPECT_FALSE(said.contains(":/icons/")) << said.toStdString();
}

} // namespace
