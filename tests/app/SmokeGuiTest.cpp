// The shipped program, end to end: started from its binary, driven from outside.
#include "foundation/TRFolders.h"
#include "support/EventWaits.h"
#include "support/ProgramFixture.h"
#include "support/QtPrinters.h"

#include <QDate>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QJsonObject>
#include <QScreen>

#include <sys/wait.h>

namespace {

using tavrilen::test::TavrilenProgram;

class SmokeTest : public tavrilen::test::ProgramFixture { };

TEST_F(SmokeTest, TheTrayMenuOffersEveryCommandAndDisablesThoseWhosePartIsNotBuilt)
{
    startInTray();
    EXPECT_EQ(menuLabels(),
              (QStringList{"Capture Area", "Capture Fullscreen", "Record Video", "Open from Clipboard", "-", "Open…",
                           "-", "Tavrilen Storage", "Preferences…", "-", "Contact Support", "Quit"}));
    EXPECT_EQ(disabledMenuLabels(),
              (QStringList{"Record Video", "Open from Clipboard", "Open…", "Preferences…", "Contact Support"}));
    EXPECT_TRUE(program.quitFromMenu());
}

TEST_F(SmokeTest, TheFullScreenHotKeySavesTheCaptureAndPutsItOnTheClipboard)
{
    // After a capture: save, without a panel, named by the user's template.
    ASSERT_TRUE(TavrilenProgram::writeSettings(
        {{"General", QJsonObject{{"after screenshot", 1}}},
         {"Advanced", QJsonObject{{"Always Save", true}, {"Filename Template", "Smoke %Y"}}}}));
    startInTray();
    const QString pictures = TRFolders::defaultSaveDir();
    EXPECT_TRUE(pictures.endsWith("/Pictures/Tavrilen")) << pictures.toStdString();

    ASSERT_TRUE(TavrilenProgram::pressKeys("ctrl+alt+6"));
    const QStringList saved = TavrilenProgram::waitForFiles(pictures, "*.png", 1);
    ASSERT_EQ(saved.size(), 1) << "nothing saved in " << pictures.toStdString()
                               << "; errors: " << TavrilenProgram::logNames("error.log").join(", ").toStdString();
    EXPECT_EQ(QFileInfo(saved[0]).fileName(), QStringLiteral("Smoke %1.png").arg(QDate::currentDate().year()));
    const QSize screen = QGuiApplication::primaryScreen()->size();
    EXPECT_EQ(QImage(saved[0]).size(), screen);
    EXPECT_EQ(QImage::fromData(TavrilenProgram::clipboard("image/png"), "PNG").size(), screen);

    EXPECT_TRUE(program.quitFromMenu());
    EXPECT_TRUE(TavrilenProgram::logNames("activity.log").contains("Preparations finished"));
}

TEST_F(SmokeTest, ALaterStartsActionRunsTheCommandOfTheHotKeyOfThatName)
{
    ASSERT_TRUE(TavrilenProgram::writeSettings(
        {{"General", QJsonObject{{"after screenshot", 1}}}, {"Advanced", QJsonObject{{"Always Save", true}}}}));
    startInTray();
    // What a desktop shortcut bound to the command runs.
    const int status = program.runOnce({"--action", "Capture Fullscreen"});
    ASSERT_NE(status, -1) << "the later start did not end";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const QStringList saved = TavrilenProgram::waitForFiles(TRFolders::defaultSaveDir(), "*.png", 1);
    ASSERT_EQ(saved.size(), 1) << "errors: " << TavrilenProgram::logNames("error.log").join(", ").toStdString();
    EXPECT_EQ(QImage(saved[0]).size(), QGuiApplication::primaryScreen()->size());

    // The recording controls wait for the recorder, and say so.
    EXPECT_EQ(program.runOnce({"--action", "Stop"}), 0);
    ASSERT_TRUE(tavrilen::test::waitUntil(
        [] { return TavrilenProgram::logNames("error.log").contains("Action not available"); }, 10000))
        << TavrilenProgram::logNames("error.log").join(", ").toStdString();
    EXPECT_TRUE(program.quitFromMenu());
}

} // namespace
