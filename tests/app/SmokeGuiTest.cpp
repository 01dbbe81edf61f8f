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
#include <QProcess>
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

// The error log's entries as "Name: Reason", newest first.
QStringList errorEntries()
{
    QStringList entries;
    for (const QJsonValue& entry : TavrilenProgram::log("error.log"))
        entries << entry.toObject().value("Name").toString() + ": " + entry.toObject().value("Reason").toString();
    return entries;
}

// Waits until the error log holds an entry with the text; the entries when it does not.
::testing::AssertionResult errorLogged(const QString& text, int timeoutMs = 10000)
{
    if (tavrilen::test::waitUntil([&] { return errorEntries().join('\n').contains(text); }, timeoutMs))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "no error with \"" << text.toStdString() << "\" in:\n"
                                         << errorEntries().join('\n').toStdString();
}

// The desktop entries installed for the test's user, as tools/run installs them.
void installDesktopEntry()
{
    ASSERT_EQ(QProcess::execute(TAVRILEN_SOURCE_DIR "/tools/install-desktop-entry", {TAVRILEN_BINARY}), 0);
}

TEST_F(SmokeTest, LinksOfEachSchemeOpenedOnTheDesktopReachTheRunningProgram)
{
    installDesktopEntry();
    startInTray();
    const QString id = "abcdefghij0123456789ABCDEFGHIJ";
    // Nothing downloads yet: the program says so, with the address it would have fetched.
    EXPECT_EQ(QProcess::execute("xdg-open", {"tavrilenaction://resnap/k3y_9"}), 0);
    EXPECT_TRUE(errorLogged("Nothing downloads https://tavrilen.com/image/k3y_9 in this version"));
    EXPECT_EQ(QProcess::execute("xdg-open", {"tavrilen://https//tavrilen.com/image/" + id}), 0);
    EXPECT_TRUE(errorLogged("Nothing downloads https://tavrilen.com/image/" + id + " in this version"));
    EXPECT_EQ(QProcess::execute("xdg-open", {"tvrln://download/x/https%3A%2F%2Fexample.com%2Ff.zip"}), 0);
    EXPECT_TRUE(errorLogged("Nothing downloads https://example.com/f.zip in this version"));
    EXPECT_EQ(QProcess::execute("xdg-open", {"tvrln://open_tavrilen_feedback"}), 0);
    EXPECT_TRUE(errorLogged("Preferences not available: \"open_tavrilen_feedback\" needs the preferences window"));
    // A link's address is data: no local file is read through it.
    EXPECT_EQ(QProcess::execute("xdg-open", {"tvrln://download/x/file%3A%2F%2F%2Fetc%2Fpasswd"}), 0);
    EXPECT_TRUE(errorLogged("Tavrilen URL Handler: Not a web address: file:///etc/passwd"));
    EXPECT_TRUE(program.quitFromMenu());
}

TEST_F(SmokeTest, ALinkGivenDuringStartUpIsHandledOnceStartUpHasFinished)
{
    ASSERT_TRUE(program.startInTray(tray, 20000, {"tvrln://open_tavrilen_account_settings"}))
        << "no tray item registered";
    EXPECT_TRUE(errorLogged("\"open_tavrilen_account_settings\" needs the preferences window"));
    EXPECT_TRUE(tavrilen::test::waitUntil(
        [] { return TavrilenProgram::logNames("activity.log").contains("Preparations finished"); }, 10000));
    EXPECT_EQ(errorEntries().filter("open_tavrilen_account_settings").size(), 1)
        << errorEntries().join('\n').toStdString();
    EXPECT_TRUE(program.quitFromMenu());
}

} // namespace
