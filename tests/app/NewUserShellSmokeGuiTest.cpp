// What a new user meets first in the shipped program's shell and capture: captures named after
// what was captured (never after the program's own windows), the magnifier's position, the
// countdown, the preferences window, the webcam window without a camera, and the commands that
// have nothing to act on.
#include "foundation/TRFolders.h"
#include "support/EventWaits.h"
#include "support/GuiTestWindow.h"
#include "support/ProgramFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPixmap>
#include <QProcess>
#include <QScreen>

#include <algorithm>
#include <optional>

namespace new_user_shell_smoke {

using tavrilen::test::runEventsFor;
using tavrilen::test::TavrilenProgram;
using tavrilen::test::waitUntil;

// What the desktop shows where no window is: a colour no part of the program draws.
const QColor desktopColour(0x2E, 0x8B, 0x57);

QImage grab(const QRect& rect)
{
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, rect.x(), rect.y(), rect.width(), rect.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

void saveArtefact(const QImage& image, const QString& name)
{
#ifdef TAVRILEN_TEST_ARTIFACTS
    QDir().mkpath(QStringLiteral(TAVRILEN_TEST_ARTIFACTS));
    image.save(QStringLiteral(TAVRILEN_TEST_ARTIFACTS) + "/" + name + ".png");
#else
    Q_UNUSED(image);
    Q_UNUSED(name);
#endif
}

bool run(const QStringList& xdotool)
{
    return QProcess::execute(QStringLiteral("xdotool"), xdotool) == 0;
}

class NewUserShellSmokeTest : public tavrilen::test::ProgramFixture {
protected:
    void SetUp() override
    {
        ProgramFixture::SetUp();
        ASSERT_EQ(QProcess::execute("xsetroot", {"-solid", desktopColour.name()}), 0);
    }
    static QString errors() { return TavrilenProgram::logNames("error.log").join(", "); }
    static bool press(const QString& keys) { return TavrilenProgram::pressKeys(keys); }
    // The selection's overlay covers the screen.
    bool waitForOverlay() const
    {
        return waitUntil(
            [this] {
                for (const auto& window : program.windows())
                    if (window.geometry == QGuiApplication::primaryScreen()->geometry())
                        return true;
                return false;
            },
            10000);
    }
    static QStringList saved(int count)
    {
        QStringList names;
        for (const QString& path : TavrilenProgram::waitForFiles(TRFolders::defaultSaveDir(), "*.png", count))
            names << QFileInfo(path).completeBaseName();
        return names;
    }
};

// Captures taken while the program's own windows are active or under the area are named after
// what was captured, never after those windows ("Tavrilen  General …" came from the preferences).
TEST_F(NewUserShellSmokeTest, CapturesAreNeverNamedAfterTheProgramsOwnWindows)
{
    ASSERT_TRUE(TavrilenProgram::writeSettings(
        {{"General", QJsonObject{{"after screenshot", 1}}},
         {"Advanced", QJsonObject{{"Always Save", true}, {"Filename Template", "Shot %W %R"}}}}));
    tavrilen::test::GuiTestWindow other("Notes of a user", QColor(200, 120, 40), QRect(1400, 700, 400, 300));
    ASSERT_TRUE(other.showAndWait());
    startInTray();
    ASSERT_TRUE(program.clickMenuItem("Preferences…"));
    const auto preferences = program.waitForWindow("Tavrilen | General");
    ASSERT_TRUE(preferences.has_value()) << "no preferences window";

    // The whole screen while the preferences are active; an area of the desktop beside them; an
    // area of the user's window; an area on the preferences. From the tray: the preferences hold the hot keys back
    // while they are open (a key pressed there may be one being recorded).
    ASSERT_TRUE(program.clickMenuItem("Capture Fullscreen"));
    ASSERT_EQ(saved(1).size(), 1) << errors().toStdString();
    ASSERT_TRUE(program.clickMenuItem("Capture Area"));
    ASSERT_TRUE(waitForOverlay());
    // At a hand's pace: two presses within half a second are a double click, which cancels.
    ASSERT_TRUE(run({"mousemove", "40", "40", "sleep", "0.6", "mousedown", "1", "mousemove", "90", "90", "mousemove",
                     "140", "140", "mouseup", "1"}));
    ASSERT_EQ(saved(2).size(), 2) << saved(2).join(" | ").toStdString() << "; errors: " << errors().toStdString();
    ASSERT_TRUE(program.clickMenuItem("Capture Area"));
    ASSERT_TRUE(waitForOverlay());
    ASSERT_TRUE(run({"mousemove", "1450", "750", "sleep", "0.6", "mousedown", "1", "mousemove", "1500", "800",
                     "mousemove", "1550", "850", "mouseup", "1"}));
    ASSERT_EQ(saved(3).size(), 3) << saved(3).join(" | ").toStdString() << "; errors: " << errors().toStdString();
    const QRect shown = preferences->geometry;
    ASSERT_TRUE(program.clickMenuItem("Capture Area"));
    ASSERT_TRUE(waitForOverlay());
    const QPoint from = shown.center() - QPoint(60, 40);
    ASSERT_TRUE(run({"mousemove", QString::number(from.x()), QString::number(from.y()), "sleep", "0.6", "mousedown",
                     "1", "mousemove", QString::number(from.x() + 60), QString::number(from.y() + 40), "mousemove",
                     QString::number(from.x() + 120), QString::number(from.y() + 80), "mouseup", "1"}));
    const QStringList names = saved(4);
    ASSERT_EQ(names.size(), 4) << names.join(" | ").toStdString() << "; errors: " << errors().toStdString();
    for (const QString& name : names)
        EXPECT_FALSE(name.contains("General") || name.contains("  ")) << name.toStdString();
    EXPECT_EQ(names.filter("Shot Notes of a user ").size(), 1) << names.join(" | ").toStdString();
    EXPECT_EQ(names.filter("Shot Tavrilen ").size(), 3) << names.join(" | ").toStdString();
    EXPECT_TRUE(program.quitFromMenu());
}

} // namespace new_user_shell_smoke
