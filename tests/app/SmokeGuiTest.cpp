// The shipped program, end to end: started from its binary, driven from outside as a user
// drives it (tray menu, hot keys, "--action", the pointer), watched from outside (files, logs,
// clipboard, windows, the notification daemon). One program start serves a group of cases.
#include "foundation/TREndpoints.h"
#include "foundation/TRFolders.h"
#include "foundation/TRLogManager.h"
#include "foundation/TRNotificationCenter.h"
#include "foundation/TRSystemScheduler.h"
#include "foundation/TRUserDefaults.h"
#include "platform/TRSecretServiceKeychain.h"
#include "settings/TRAccountsSettingItem.h"
#include "settings/TRAdvancedSettingsItem.h"
#include "settings/TRGeneralSettingItem.h"
#include "settings/TRSettingsManager.h"
#include "settings/accounts/TRDropboxAccount.h"
#include "settings/accounts/TRTavrilenAccount.h"
#include "support/DragSource.h"
#include "support/EventWaits.h"
#include "support/FakeMakerApi.h"
#include "support/FakeObjectStore.h"
#include "support/GuiTestWindow.h"
#include "support/HttpsFake.h"
#include "support/KeyringControl.h"
#include "support/PointerDrag.h"
#include "support/ProgramFixture.h"
#include "support/QtPrinters.h"
#include "support/ServerLog.h"
#include "support/SignedInMakerCloud.h"
#include "support/TestMovies.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHostAddress>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QSet>
#include <QStandardPaths>
#include <QTcpServer>
#include <QWindow>

#include <sys/wait.h>

#include <csignal>
#include <functional>

namespace {

using tavrilen::test::DragSource;
using tavrilen::test::TavrilenProgram;
using tavrilen::test::TestTrayHost;
using tavrilen::test::TrayMenuEntry;
using tavrilen::test::waitUntil;

class SmokeTest : public tavrilen::test::ProgramFixture {
protected:
    static QRect screen() { return QGuiApplication::primaryScreen()->geometry(); }
    static QString errors() { return TavrilenProgram::logNames("error.log").join(", "); }
    static QStringList saved(int count, int timeoutMs = 10000)
    {
        return TavrilenProgram::waitForFiles(TRFolders::defaultSaveDir(), "*.png", count, timeoutMs);
    }
    // A quick drag, as fast as xdotool sends it: the selection follows press and release.
    static bool dragArea()
    {
        // Events are handled while xdotool drags: a window of this test under the area repaints as
        // soon as the selection's overlay closes, before the program takes its shot.
        QProcess xdotool;
        xdotool.start("xdotool", {"mousemove", "100", "100", "mousedown", "1", "mousemove", "200", "180", "mousemove",
                                  "300", "250", "mouseup", "1"});
        return waitUntil([&] { return xdotool.state() == QProcess::NotRunning; }, 10000)
               && xdotool.exitStatus() == QProcess::NormalExit && xdotool.exitCode() == 0;
    }
    // The selection's overlay covers the screen.
    bool waitForOverlay() const
    {
        return waitUntil(
            [this] {
                for (const auto& window : program.windows())
                    if (window.geometry == screen())
                        return true;
                return false;
            },
            10000);
    }
    bool overlayGone() const
    {
        return waitUntil(
            [this] {
                for (const auto& window : program.windows())
                    if (window.geometry == screen())
                        return false;
                return true;
            },
            10000);
    }
    // Where the tag tooltip goes when the tray does not say where its icon is: the top right
    // corner of the screen's free area.
    static void expectTooltipPlacement(const TavrilenProgram::Window& tooltip)
    {
        const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
        EXPECT_EQ(tooltip.geometry.topRight(), QPoint(free.right(), free.top())) << tooltip.geometry.x();
        EXPECT_EQ(tooltip.geometry.height(), 29);
        EXPECT_GE(tooltip.geometry.width(), 40);
    }
    // A program that writes the links it is asked to open into a file: the desktop's browser.
    QString fakeBrowser(const QString& record, bool answers = true)
    {
        const QString path = home + (answers ? "/browser" : "/broken-browser");
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(
            QString("#!/bin/sh\nprintf '%s\\n' \"$@\" >> '%1'\nexit %2\n").arg(record).arg(answers ? 0 : 1).toUtf8());
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }
    static QString readAll(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
};

TEST_F(SmokeTest, TheTrayMenuOffersEveryCommandAndDisablesThoseWhosePartIsNotBuilt)
{
    startInTray();
    EXPECT_EQ(menuLabels(), (QStringList{"Capture Area", "Capture Fullscreen", "Record Video", "Open from Clipboard",
                                         "-", "Open…", "Drop Zone…", "-", "Show Image Editor", "Tavrilen Storage",
                                         "Preferences…", "-", "About Tavrilen", "Contact Support", "Quit"}));
    EXPECT_EQ(disabledMenuLabels(), QStringList());
    EXPECT_EQ(menuEntry("Capture Area").shortcut, (QStringList{"Control", "Alt", "5"}));
    EXPECT_EQ(menuEntry("Capture Fullscreen").shortcut, (QStringList{"Control", "Alt", "6"}));
    EXPECT_EQ(menuEntry("Record Video").shortcut, QStringList()); // its hot key is off by default
    EXPECT_EQ(menuEntry("Quit").shortcut, (QStringList{"Control", "Q"}));

    // "Drop here" at start-up; this tray does not say where its icon is.
    const auto tooltip = program.waitForWindow("Drop here");
    ASSERT_TRUE(tooltip.has_value()) << "no start-up tooltip";
    expectTooltipPlacement(*tooltip);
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

// The user changes settings.json with an editor while the program runs: the program takes the
// new values at once (the next capture's name) and its Quit keeps them. A file that is no
// longer JSON is kept aside and the values in force stay.
TEST_F(SmokeTest, SettingsChangedByAnEditorWhileTheProgramRunsAreTakenAndNotWrittenOver)
{
    ASSERT_TRUE(TavrilenProgram::writeSettings(
        {{"General", QJsonObject{{"after screenshot", 1}}},
         {"Advanced", QJsonObject{{"Always Save", true}, {"Filename Template", "Before"}}}}));
    startInTray();
    const QString path = TRFolders::settingsDir() + "/settings.json";
    auto fileObject = [&] { return QJsonDocument::fromJson(readAll(path).toUtf8()).object(); };
    auto edit = [&](const QByteArray& contents) {
        QFile file(path); // in place, as an editor without backups saves
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(contents);
    };
    QJsonObject root = fileObject();
    ASSERT_FALSE(root.isEmpty());
    QJsonObject advanced = root["Advanced"].toObject();
    advanced["Filename Template"] = "Edited";
    root["Advanced"] = advanced;
    QJsonObject editor = root["Image Editor"].toObject();
    editor["Primitive"] = "btnEditor_oval";
    root["Image Editor"] = editor;
    QJsonObject appearance = root["Appearance"].toObject();
    appearance["Upload button type"] = 2;
    root["Appearance"] = appearance;
    edit(QJsonDocument(root).toJson());

    ASSERT_TRUE(waitUntil(
        [] { return TavrilenProgram::logNames("activity.log").join("\n").contains("was changed by another program"); },
        10000))
        << "the outside edit was not noticed";
    ASSERT_TRUE(TavrilenProgram::pressKeys("ctrl+alt+6"));
    const QStringList shots = saved(1);
    ASSERT_EQ(shots.size(), 1) << "errors: " << errors().toStdString();
    EXPECT_EQ(QFileInfo(shots[0]).fileName(), "Edited.png");

    // Damaged by the editor: kept aside, the values in force written back.
    edit("{\"Advanced\": ");
    EXPECT_TRUE(
        waitUntil([] { return QDir(TRFolders::settingsDir()).entryList({"settings.json.bad-*"}).size() == 1; }, 10000))
        << QDir(TRFolders::settingsDir()).entryList().join(", ").toStdString();
    EXPECT_TRUE(waitUntil([&] { return fileObject()["Advanced"].toObject()["Filename Template"] == "Edited"; }, 10000));

    EXPECT_TRUE(program.quitFromMenu());
    const QJsonObject after = fileObject();
    EXPECT_EQ(after["Advanced"].toObject()["Filename Template"], "Edited");
    EXPECT_EQ(after["Image Editor"].toObject()["Primitive"], "btnEditor_oval");
    EXPECT_EQ(after["Appearance"].toObject()["Upload button type"], 2);
}

TEST_F(SmokeTest, AHotKeyChangedInTheSettingsFileByAnEditorWorksAtOnceAndTheOldOneNoLonger)
{
    const QJsonObject ctrlAlt6{{"Code", 22}, {"Mask", 0x100000 | 0x80000}, {"Characters", "6"}, {"Active", true}};
    ASSERT_TRUE(TavrilenProgram::writeSettings({{"General", QJsonObject{{"after screenshot", 1}}},
                                                {"Advanced", QJsonObject{{"Always Save", true}}},
                                                {"Tavrilen Hotkeys", QJsonObject{{"Capture Fullscreen", ctrlAlt6}}}}));
    startInTray();
    ASSERT_TRUE(TavrilenProgram::pressKeys("ctrl+alt+6"));
    ASSERT_EQ(saved(1).size(), 1) << "errors: " << errors().toStdString();

    // Capture Fullscreen moves to Ctrl+Shift+8 in the file, written in place by an editor.
    const QString path = TRFolders::settingsDir() + "/settings.json";
    QJsonObject root = QJsonDocument::fromJson(readAll(path).toUtf8()).object();
    QJsonObject hotkeys = root["Tavrilen Hotkeys"].toObject();
    hotkeys["Capture Fullscreen"]
        = QJsonObject{{"Code", 28}, {"Mask", 0x100000 | 0x20000}, {"Characters", "8"}, {"Active", true}};
    root["Tavrilen Hotkeys"] = hotkeys;
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QJsonDocument(root).toJson());
    }
    ASSERT_TRUE(waitUntil(
        [] { return TavrilenProgram::logNames("activity.log").join("\n").contains("was changed by another program"); },
        10000))
        << "the outside edit was not noticed";
    tavrilen::test::runEventsFor(500);
    ASSERT_TRUE(TavrilenProgram::pressKeys("ctrl+shift+8"));
    EXPECT_EQ(saved(2).size(), 2) << "the new key took no capture; errors: " << errors().toStdString();
    EXPECT_EQ(menuEntry("Capture Fullscreen").shortcut, (QStringList{"Control", "Shift", "8"}));
    ASSERT_TRUE(TavrilenProgram::pressKeys("ctrl+alt+6"));
    tavrilen::test::runEventsFor(2000);
    EXPECT_EQ(saved(2, 1000).size(), 2) << "the old key still captures";
    EXPECT_TRUE(program.quitFromMenu());
}

// The program's peak resident memory so far, in bytes (0 when it cannot be read).
qint64 peakMemoryOf(pid_t pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong() * 1024;
    return 0;
}

TEST_F(SmokeTest, ABurstOfCapturesKeepsMemoryWithinAFewCapturesAndSaysWhatWasNotKept)
{
    ASSERT_TRUE(TavrilenProgram::writeSettings(
        {{"General", QJsonObject{{"after screenshot", 1}}}, {"Advanced", QJsonObject{{"Always Save", true}}}}));
    startInTray();
    // One capture first: what any capture needs once is in the baseline.
    ASSERT_TRUE(TavrilenProgram::pressKeys("ctrl+alt+6"));
    ASSERT_EQ(saved(1).size(), 1) << errors().toStdString();
    const qint64 before = peakMemoryOf(program.pid());
    ASSERT_GT(before, 0);
    const QSize size = QGuiApplication::primaryScreen()->size();
    const qint64 capture = qint64(size.width()) * size.height() * 4;

    QProcess xdotool;
    xdotool.start("xdotool", {"key", "--repeat", "80", "--delay", "5", "ctrl+alt+6"});
    ASSERT_TRUE(waitUntil([&] { return xdotool.state() == QProcess::NotRunning; }, 20000));
    ASSERT_EQ(xdotool.exitCode(), 0);
    // Refused with a message; the waiting ones are saved until the folder stops growing.
    EXPECT_TRUE(notices.waitFor("Too many captures at once", 30000)) << notices.describe().toStdString();
    const auto count = [] { return QDir(TRFolders::defaultSaveDir()).entryList({"*.png"}, QDir::Files).size(); };
    for (qsizetype last = -1; last != count();) {
        last = count();
        waitUntil([&] { return count() != last; }, 3000);
    }
    EXPECT_TRUE(waitUntil([&] { return !menuLabels().isEmpty(); }, 20000));
    const qint64 growth = peakMemoryOf(program.pid()) - before;
    EXPECT_LT(growth, 8 * capture) << "peak grew by " << growth / (1024 * 1024) << " MB; one capture is "
                                   << capture / (1024 * 1024) << " MB";
    // What was kept is whole.
    const QStringList files = QDir(TRFolders::defaultSaveDir()).entryList({"*.png"}, QDir::Files);
    ASSERT_GE(files.size(), 2);
    for (const QString& file : files)
        EXPECT_EQ(QImage(TRFolders::defaultSaveDir() + "/" + file).size(), size) << file.toStdString();
    // Once the waiting ones are done, a capture is taken again.
    const int kept = files.size();
    notices.clear();
    ASSERT_TRUE(TavrilenProgram::pressKeys("ctrl+alt+6"));
    EXPECT_EQ(saved(kept + 1).size(), kept + 1) << errors().toStdString();
    EXPECT_FALSE(notices.contains("Too many captures at once")) << notices.describe().toStdString();
    EXPECT_TRUE(program.quitFromMenu());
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
    EXPECT_TRUE(notices.waitFor("Nothing is being recorded.")) << notices.describe().toStdString();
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
    // Each link reaches the downloader, which asks for the address it names (the test machine
    // has no way out, so each fetch fails at the name lookup of that address's host).
    const auto fetchesFailed
        = [](const QString& host) { return errorEntries().filter("Host " + host + " not found").size(); };
    EXPECT_EQ(QProcess::execute("xdg-open", {"tavrilenaction://resnap/k3y_9"}), 0);
    EXPECT_TRUE(waitUntil([&] { return fetchesFailed("tavrilen.com") >= 1; }, 20000)) << errors().toStdString();
    const int tavrilenFetches = fetchesFailed("tavrilen.com");
    EXPECT_EQ(QProcess::execute("xdg-open", {"tavrilen://https//tavrilen.com/image/" + id}), 0);
    EXPECT_TRUE(waitUntil([&] { return fetchesFailed("tavrilen.com") > tavrilenFetches; }, 20000))
        << errors().toStdString();
    EXPECT_EQ(QProcess::execute("xdg-open", {"tvrln://download/x/https%3A%2F%2Fexample.com%2Ff.zip"}), 0);
    EXPECT_TRUE(waitUntil([&] { return fetchesFailed("example.com") >= 1; }, 20000)) << errors().toStdString();
    EXPECT_EQ(QProcess::execute("xdg-open", {"tvrln://open_tavrilen_feedback"}), 0);
    EXPECT_TRUE(program.waitForWindow("Tavrilen | Feedback").has_value());
    // A link's address is data: no local file is read through it.
    EXPECT_EQ(QProcess::execute("xdg-open", {"tvrln://download/x/file%3A%2F%2F%2Fetc%2Fpasswd"}), 0);
    EXPECT_TRUE(errorLogged("Tavrilen URL Handler: Not a web address: file:///etc/passwd"));
    EXPECT_TRUE(program.quitFromMenu());
}

TEST_F(SmokeTest, TheLatestUploadsOfTheHistoryOpenOrCopyTheirLinksFromTheTrayMenu)
{
    const QString opened = home + "/opened-links";
    program.setExtraEnvironment({"BROWSER=" + fakeBrowser(opened)});
    ASSERT_TRUE(QDir().mkpath(TRFolders::thumbsDir()));
    QFile history(TRFolders::thumbsDir() + "/info.crd");
    ASSERT_TRUE(history.open(QIODevice::WriteOnly));
    history.write("(null)::::1700000300::::Newest::::https://tavrilen.com/n3w::::file::::Tavrilen\n"
                  "a line the history should never hold\n"
                  "(null)::::1700000100::::Oldest::::https://tavrilen.com/0ld::::image\n");
    history.close();
    startInTray();
    EXPECT_TRUE(menuLabels().contains("Latest Uploads")) << menuLabels().join(", ").toStdString();
    QStringList rows;
    for (const TrayMenuEntry& entry : TestTrayHost::openSubmenu(program.service(), {"Latest Uploads"}))
        rows << entry.label;
    EXPECT_EQ(rows, (QStringList{"Newest", "Oldest"}));
    QStringList details;
    for (const TrayMenuEntry& entry : TestTrayHost::openSubmenu(program.service(), {"Latest Uploads", "Newest"}))
        details << entry.label;
    ASSERT_EQ(details.size(), 4) << details.join(", ").toStdString();
    EXPECT_TRUE(details[0].endsWith(" - Tavrilen")) << details[0].toStdString();
    EXPECT_EQ(details.mid(2), (QStringList{"Open Link", "Copy Link"}));

    ASSERT_TRUE(TestTrayHost::clickSubmenuItem(program.service(), {"Latest Uploads", "Oldest", "Copy Link"}));
    EXPECT_TRUE(
        waitUntil([] { return TavrilenProgram::clipboard("UTF8_STRING") == "https://tavrilen.com/0ld"; }, 10000))
        << TavrilenProgram::clipboard("UTF8_STRING").toStdString();
    EXPECT_TRUE(program.waitForWindow("Link copied").has_value());
    ASSERT_TRUE(TestTrayHost::clickSubmenuItem(program.service(), {"Latest Uploads", "Newest", "Open Link"}));
    EXPECT_TRUE(waitUntil([&] { return readAll(opened).contains("https://tavrilen.com/n3w"); }, 10000));
    EXPECT_FALSE(readAll(opened).contains("0ld"));
    EXPECT_TRUE(program.quitFromMenu());
}

TEST_F(SmokeTest, AHistoryTitleOfThousandsOfCharactersIsShortenedAndTheSubmenuStillOpens)
{
    ASSERT_TRUE(QDir().mkpath(TRFolders::thumbsDir()));
    QFile history(TRFolders::thumbsDir() + "/info.crd");
    ASSERT_TRUE(history.open(QIODevice::WriteOnly));
    const QString longTitle = QString("Long title ").repeated(6000);
    history.write(("(null)::::1700000300::::" + longTitle
                   + "::::https://tavrilen.com/l0ng::::file::::Tavrilen\n"
                     "(null)::::1700000100::::Short::::https://tavrilen.com/sh0rt::::image\n")
                      .toUtf8());
    history.close();
    startInTray();
    // The panel's call gives up after its own timeout when the menu takes seconds to build.
    QStringList rows;
    for (const TrayMenuEntry& entry : TestTrayHost::openSubmenu(program.service(), {"Latest Uploads"}))
        rows << entry.label;
    ASSERT_EQ(rows.size(), 2) << rows.join(", ").left(300).toStdString();
    EXPECT_TRUE(rows[0].endsWith(QChar(u'…'))) << rows[0].left(300).toStdString();
    EXPECT_TRUE(longTitle.startsWith(rows[0].chopped(1))) << rows[0].left(300).toStdString();
    EXPECT_LT(rows[0].size(), 100) << rows[0].size();
    EXPECT_EQ(rows[1], "Short");
    // Opened again, it answers as quickly: the tray still works.
    ASSERT_TRUE(TestTrayHost::clickSubmenuItem(program.service(), {"Latest Uploads", rows[0], "Copy Link"}));
    EXPECT_TRUE(
        waitUntil([] { return TavrilenProgram::clipboard("UTF8_STRING") == "https://tavrilen.com/l0ng"; }, 10000))
        << TavrilenProgram::clipboard("UTF8_STRING").toStdString();
    EXPECT_TRUE(program.quitFromMenu());
}

TEST_F(SmokeTest, ALinkGivenDuringStartUpIsHandledOnceStartUpHasFinished)
{
    // Signed out, the maker's account settings begin with its sign-in: the link opens the login
    // window once start-up has finished, and only one.
    ASSERT_TRUE(program.startInTray(tray, 20000, {"tvrln://open_tavrilen_account_settings"}))
        << "no tray item registered";
    EXPECT_TRUE(program.waitForWindow("Tavrilen Login", 20000).has_value());
    EXPECT_TRUE(tavrilen::test::waitUntil(
        [] { return TavrilenProgram::logNames("activity.log").contains("Preparations finished"); }, 10000));
    int logins = 0;
    for (const auto& window : program.windows())
        logins += window.name == "Tavrilen Login";
    EXPECT_EQ(logins, 1);
    EXPECT_TRUE(errorEntries().filter("open_tavrilen_account_settings").isEmpty())
        << errorEntries().join('\n').toStdString();
    ASSERT_TRUE(TavrilenProgram::pressKeys("alt+F4"));
    EXPECT_TRUE(program.quitFromMenu());
}

TEST_F(SmokeTest, HotKeysWithSuperShowTheirTextsAndWorkAndACrashIsLoggedAtTheNextStart)
{
    // Stored masks: Option|Control (Alt+Super), and all four.
    const QJsonObject superAlt5{{"Code", 23}, {"Mask", 0x80000 | 0x40000}, {"Characters", "5"}, {"Active", true}};
    const QJsonObject allFour6{
        {"Code", 22}, {"Mask", 0x100000 | 0x80000 | 0x40000 | 0x20000}, {"Characters", "6"}, {"Active", true}};
    ASSERT_TRUE(TavrilenProgram::writeSettings(
        {{"General", QJsonObject{{"after screenshot", 1}}},
         {"Advanced", QJsonObject{{"Always Save", true}}},
         {"Tavrilen Hotkeys", QJsonObject{{"Capture Area", superAlt5}, {"Capture Fullscreen", allFour6}}}}));
    startInTray();
    EXPECT_EQ(menuEntry("Capture Area").shortcut, (QStringList{"Super", "Alt", "5"}));
    EXPECT_EQ(menuEntry("Capture Fullscreen").shortcut, (QStringList{"Super", "Control", "Alt", "Shift", "6"}));

    ASSERT_TRUE(TavrilenProgram::pressKeys("super+alt+5"));
    ASSERT_TRUE(waitForOverlay()) << "Super+Alt+5 started no selection";
    ASSERT_TRUE(TavrilenProgram::pressKeys("Escape"));
    ASSERT_TRUE(overlayGone());
    ASSERT_TRUE(TavrilenProgram::pressKeys("super+ctrl+alt+shift+6"));
    ASSERT_EQ(saved(1).size(), 1) << "errors: " << errors().toStdString();

    // A crash: the record is written by the handler, the error log gets it at the next start.
    ASSERT_TRUE(program.signal(SIGSEGV));
    const int status = program.waitForExit(10000);
    ASSERT_TRUE(status != -1 && WIFSIGNALED(status) && WTERMSIG(status) == SIGSEGV);
    startInTray();
    ASSERT_TRUE(waitUntil([] { return TavrilenProgram::logNames("error.log").contains("SIGSEGV"); }, 10000))
        << errors().toStdString();
    const QJsonObject entry
        = TavrilenProgram::log("error.log").at(TavrilenProgram::logNames("error.log").indexOf("SIGSEGV")).toObject();
    EXPECT_EQ(entry.value("Reason").toString(), "Segmentation fault");
    EXPECT_TRUE(program.quitFromMenu());
}

TEST_F(SmokeTest, EveryActionNameRunsItsCommandOrSaysItIsNotAvailable)
{
    // Every name "tavrilen --help" lists is run below, and what it does is checked; a name the
    // help lists that this case does not know fails it.
    QStringList listed;
    {
        QProcess help;
        help.start(TAVRILEN_BINARY, {"--help"});
        ASSERT_TRUE(help.waitForFinished(10000));
        const QString text = QString::fromUtf8(help.readAllStandardOutput());
        for (const QString& line : text.section("Commands for --action:\n", 1).split('\n', Qt::SkipEmptyParts))
            listed << line.trimmed();
    }
    QSet<QString> checked;
    const auto run = [&](const QString& name) {
        checked << name.toCaseFolded();
        return program.runOnce({"--action", name}) == 0;
    };
    const auto shows = [&](const QString& name, int timeoutMs = 20000) {
        return program.waitForWindow(name, timeoutMs).has_value();
    };
    const auto gone = [&](const QString& name) {
        return waitUntil([&] { return !program.waitForWindow(name, 200).has_value(); }, 10000);
    };
    // The keys of a window of the program, pressed there.
    const auto keysIn = [&](const QString& name, const QString& keys) {
        const auto window = program.waitForWindow(name, 10000);
        return window
               && QProcess::execute("xdotool", {"windowactivate", "--sync", window->id, "sleep", "0.3", "key",
                                                "--clearmodifiers", keys})
                      == 0;
    };

    const QString opened = home + "/opened-links";
    // The maker's site answers (the menu asks it before sending the browser there).
    tavrilen::test::HttpsFake site(tavrilen::test::HttpsFake::Scheme::PlainHttp);
    ASSERT_TRUE(site.isRunning());
    program.setExtraEnvironment(
        {"BROWSER=" + fakeBrowser(opened),
         "TAVRILEN_ENDPOINTS="
             + tavrilen::test::HttpsFake::writeEndpointsFile(home + "/endpoints", {{"maker.site", site.url()}},
                                                             tavrilen::test::HttpsFake::Trust::None)});
    ASSERT_TRUE(TavrilenProgram::writeSettings(
        {{"General", QJsonObject{{"after screenshot", 1}}},
         {"Advanced", QJsonObject{{"Always Save", true}, {"Filename Template", "Smoke %Y"}}}}));
    startInTray();
    const QString pictures = TRFolders::defaultSaveDir();
    EXPECT_TRUE(pictures.endsWith("/Pictures/Tavrilen")) << pictures.toStdString();

    // The delayed capture counts ten seconds down: commands that capture nothing run meanwhile.
    ASSERT_TRUE(run("Capture Fullscreen Delayed"));
    EXPECT_TRUE(saved(1, 1000).isEmpty()) << "the delayed capture did not wait";
    // The recorder's keys act on the recording frame only: without one they say that nothing is
    // being recorded, by the hot keys' names.
    const QStringList recorderKeys{"Record/Pause", "Stop", "Arrow", "Rectangle"};
    notices.clear();
    for (const QString& name : recorderKeys)
        ASSERT_TRUE(run(name));
    const auto toldNothingRecorded = [&] {
        int told = 0;
        for (const auto& notice : notices.received())
            told += notice.body.contains("Nothing is being recorded.") ? 1 : 0;
        return told;
    };
    EXPECT_TRUE(waitUntil([&] { return toldNothingRecorded() >= int(recorderKeys.size()); }, 10000))
        << notices.describe().toStdString();
    ASSERT_EQ(program.runOnce({"--action", "No Such Command"}), 0);
    EXPECT_TRUE(notices.waitFor("There is no command named \"No Such Command\".")) << notices.describe().toStdString();
    // The maker's list of uploads, in the browser.
    ASSERT_TRUE(run("Tavrilen Storage"));
    ASSERT_TRUE(waitUntil([&] { return !readAll(opened).isEmpty(); }, 10000)) << "no browser was asked";
    EXPECT_EQ(readAll(opened).trimmed(), site.url("/list").toString());
    const QStringList delayed = saved(1, 15000);
    ASSERT_EQ(delayed.size(), 1) << "errors: " << errors().toStdString();
    EXPECT_EQ(QImage(delayed[0]).size(), screen().size());

    // An area, by the menu's name; the same area again, by the menu's and the hot key's names.
    ASSERT_TRUE(run("Capture Area"));
    ASSERT_TRUE(waitForOverlay());
    ASSERT_TRUE(dragArea());
    ASSERT_EQ(saved(2).size(), 2) << "errors: " << errors().toStdString();
    ASSERT_TRUE(run("Capture Previous Area"));
    ASSERT_EQ(saved(3).size(), 3) << "errors: " << errors().toStdString();
    ASSERT_EQ(program.runOnce({"--action", "Capture previous area"}), 0);
    ASSERT_EQ(saved(4).size(), 4) << "errors: " << errors().toStdString();
    // The frozen selection, whose hot key is off by default.
    ASSERT_TRUE(run("Capture Frozen Area"));
    ASSERT_TRUE(waitForOverlay());
    ASSERT_TRUE(dragArea());
    QStringList areas = saved(5);
    ASSERT_EQ(areas.size(), 5) << "errors: " << errors().toStdString();
    areas.removeOne(delayed[0]);
    for (const QString& area : areas)
        EXPECT_EQ(QImage(area).size(), QSize(201, 151)) << area.toStdString();
    // A save says so under the tray icon.
    const auto tooltip = program.waitForWindow("Image saved");
    ASSERT_TRUE(tooltip.has_value()) << "no \"Image saved\"";
    expectTooltipPlacement(*tooltip);

    // The full screen, at once.
    ASSERT_TRUE(run("capture fullscreen"));
    const QStringList all = saved(6);
    ASSERT_EQ(all.size(), 6) << "errors: " << errors().toStdString();
    int screens = 0;
    for (const QString& file : all) {
        EXPECT_TRUE(QFileInfo(file).fileName().startsWith(QString("Smoke %1").arg(QDate::currentDate().year())));
        screens += QImage(file).size() == screen().size();
    }
    EXPECT_EQ(screens, 2);
    EXPECT_EQ(QImage::fromData(TavrilenProgram::clipboard("image/png"), "PNG").size(), screen().size());

    // The clipboard's picture (the last capture) opens in the editor, by the menu's name and by
    // the hot key's; the editor comes back by its commands once put away. It is shown with its
    // handle, "Drag me"; Ctrl+H in it puts it away.
    const auto editorComesWith = [&](const QString& name) {
        // The editor: the largest of the program's windows (the overlays gone, the tooltips and
        // the handle small).
        const auto editor = [&]() -> std::optional<TavrilenProgram::Window> {
            std::optional<TavrilenProgram::Window> largest;
            for (const auto& window : program.windows()) {
                const QSize size = window.geometry.size();
                if (window.geometry != screen() && window.name != "Drag me"
                    && (!largest || size.width() * size.height() > largest->geometry.width() * largest->geometry.height()))
                    largest = window;
            }
            return largest;
        };
        if (const auto shown = editor(); shown && shows("Drag me", 500)) {
            QProcess::execute("xdotool", {"windowactivate", "--sync", shown->id, "sleep", "0.3", "key",
                                          "--clearmodifiers", "ctrl+h"});
            if (!gone("Drag me"))
                return false;
        }
        return run(name) && shows("Drag me");
    };
    EXPECT_TRUE(editorComesWith("Open from Clipboard")) << errors().toStdString();
    EXPECT_TRUE(editorComesWith("ImageFromClipBoard")) << errors().toStdString();
    EXPECT_TRUE(editorComesWith("Open Editor")) << errors().toStdString();
    EXPECT_TRUE(editorComesWith("Show Image Editor")) << errors().toStdString();
    // The previous area goes into the image the editor shows: its picture changes, nothing is
    // saved.
    {
        std::optional<TavrilenProgram::Window> shown;
        for (const auto& window : program.windows())
            if (window.geometry != screen() && window.name != "Drag me"
                && (!shown || window.geometry.width() > shown->geometry.width()))
                shown = window;
        ASSERT_TRUE(shown.has_value());
        const QRect canvas = shown->geometry.adjusted(0, 40, 0, -40);
        const auto picture = [&] {
            return QGuiApplication::primaryScreen()
                ->grabWindow(0, canvas.x(), canvas.y(), canvas.width(), canvas.height())
                .toImage();
        };
        const QImage before = picture();
        ASSERT_TRUE(run("Capture previous area with attach"));
        EXPECT_TRUE(waitUntil([&] { return picture() != before; }, 10000)) << "nothing went into the editor";
        EXPECT_TRUE(shows("Drag me"));
        EXPECT_EQ(saved(6, 1000).size(), 6) << "an attached area was saved";
    }

    // Uploads: nobody is signed in, so each asks for the sign-in; closing the login window keeps
    // the capture that waited.
    ASSERT_TRUE(run("Capture Area And Upload"));
    ASSERT_TRUE(waitForOverlay());
    ASSERT_TRUE(dragArea());
    EXPECT_TRUE(shows("Tavrilen Login")) << errors().toStdString();
    EXPECT_TRUE(keysIn("Tavrilen Login", "ctrl+w"));
    EXPECT_TRUE(gone("Tavrilen Login"));
    EXPECT_TRUE(notices.waitFor("Not signed in")) << notices.describe().toStdString();
    EXPECT_GE(saved(7).size(), 7) << "the capture that waited for the sign-in was not kept";
    ASSERT_TRUE(run("Upload from Clipboard"));
    EXPECT_TRUE(shows("Tavrilen Login")) << errors().toStdString();
    EXPECT_TRUE(keysIn("Tavrilen Login", "ctrl+w"));
    EXPECT_TRUE(gone("Tavrilen Login"));

    // The windows of the other commands.
    struct Opens {
        const char* name;
        const char* window;
        const char* closeKeys;
    };
    for (const Opens& command : {Opens{"Open", "Choose file to open", "Escape"}, Opens{"Drop Zone", "Drop Zone", "Escape"},
                                 Opens{"Preferences", "Tavrilen | General", "ctrl+w"},
                                 Opens{"Contact Support", "Tavrilen | Feedback", "ctrl+w"},
                                 Opens{"About", "About Tavrilen", "ctrl+w"}}) {
        SCOPED_TRACE(command.name);
        ASSERT_TRUE(run(command.name));
        EXPECT_TRUE(shows(command.window)) << errors().toStdString();
        EXPECT_TRUE(keysIn(command.window, command.closeKeys));
        EXPECT_TRUE(gone(command.window));
    }
    // The recording frame, by the menu's name and by the hot key's; once it has come to rest,
    // its red light closes it. Its first show asks once whether every movie is saved to the
    // movies folder, a question that holds the frame's clicks until it is answered: the user
    // answers it first (its first button takes Return).
    ASSERT_TRUE(run("Record Video"));
    ASSERT_TRUE(shows("Tavrilen")) << "the frame's first show asked nothing; errors: " << errors().toStdString();
    EXPECT_TRUE(keysIn("Tavrilen", "Return"));
    EXPECT_TRUE(gone("Tavrilen"));
    QRect last;
    ASSERT_TRUE(waitUntil(
        [&] {
            const auto frame = program.waitForWindow("Record", 1000);
            const bool still = frame && frame->geometry == last;
            last = frame ? frame->geometry : QRect();
            return still;
        },
        20000))
        << errors().toStdString();
    // Clicked where the frame shows it now: on a busy desktop the frame may still take its place
    // after two looks saw it still, and the user would click the light where it went.
    bool closed = false;
    for (int attempt = 0; attempt < 3 && !closed; ++attempt) {
        const auto frame = program.waitForWindow("Record", 1000);
        if (!frame) {
            closed = true;
            break;
        }
        const QPoint light = frame->geometry.topLeft() + QPoint(15 + 7, 14 + 7);
        // No --sync: it would wait for ever for a move to where the pointer already is.
        ASSERT_EQ(QProcess::execute("xdotool",
                                    {"mousemove", QString::number(light.x()), QString::number(light.y()), "click", "1"}),
                  0);
        closed = waitUntil([&] { return !program.waitForWindow("Record", 200).has_value(); }, 5000);
    }
    EXPECT_TRUE(closed) << "the red light left the frame";
    ASSERT_TRUE(run("Capture screencast"));
    EXPECT_TRUE(shows("Record")) << errors().toStdString(); // left open: the quit closes it
    ASSERT_TRUE(run("Webcam"));
    EXPECT_TRUE(shows("Webcamera")) << errors().toStdString();

    ASSERT_TRUE(run("Quit"));
    const int status = program.waitForExit(10000);
    EXPECT_TRUE(status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0);

    QStringList unchecked;
    for (const QString& name : listed)
        if (!checked.contains(name.toCaseFolded()))
            unchecked << name;
    EXPECT_TRUE(unchecked.isEmpty()) << "listed by --help, not run here: " << unchecked.join(", ").toStdString();
    EXPECT_GE(listed.size(), 26);
}

TEST_F(SmokeTest, AnImageOpenedWithTheProgramOrHandedOverAsDataIsDealtWithAsACapture)
{
    ASSERT_TRUE(TavrilenProgram::writeSettings(
        {{"General", QJsonObject{{"after screenshot", 1}}},
         {"Advanced", QJsonObject{{"Always Save", true}, {"Filename Template", "%W handed"}}}}));
    startInTray();
    QImage picture(80, 60, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    ASSERT_TRUE(picture.save(home + "/opened.png", "PNG"));
    // "Open with Tavrilen": on the clipboard, kept by "Always Save", and in the editor, whatever
    // the after-capture setting says.
    ASSERT_EQ(program.runOnce({home + "/opened.png"}), 0);
    ASSERT_TRUE(program.waitForWindow("opened", 20000).has_value()) << "no editor; errors: " << errors().toStdString();
    EXPECT_EQ(saved(1), QStringList{TRFolders::defaultSaveDir() + "/opened.png"});
    EXPECT_TRUE(waitUntil(
        [] { return QImage::fromData(TavrilenProgram::clipboard("image/png"), "PNG").size() == QSize(80, 60); }));

    // Image data handed over: titled as an image by the template.
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QImage small(30, 20, QImage::Format_RGB32);
        small.fill(Qt::darkRed);
        small.save(&buffer, "PNG");
    }
    ASSERT_EQ(program.runOnce({"data:image/png;base64," + QString::fromLatin1(png.toBase64())}), 0);
    ASSERT_TRUE(program.waitForWindow("Image handed", 20000).has_value()) << errors().toStdString();
    EXPECT_EQ(saved(2), (QStringList{TRFolders::defaultSaveDir() + "/Image handed.png",
                                     TRFolders::defaultSaveDir() + "/opened.png"}));
    EXPECT_TRUE(waitUntil(
        [] { return QImage::fromData(TavrilenProgram::clipboard("image/png"), "PNG").size() == QSize(30, 20); }));
    EXPECT_TRUE(program.quitFromMenu());
}

TEST_F(SmokeTest, AnAreaCaptureOpensInTheEditorWindowSizedForItAndIsKeptForTheNextRun)
{
    ASSERT_TRUE(TavrilenProgram::writeSettings({{"General", QJsonObject{{"after screenshot", 0}}},
                                                {"Advanced", QJsonObject{{"Filename Template", "Smoke edit"}}}}));
    // Known pixels under the area the drag selects.
    std::unique_ptr<tavrilen::test::GuiTestWindow> under(
        tavrilen::test::GuiTestWindow::gradient("Under the area", QRect(50, 50, 400, 300)));
    ASSERT_TRUE(under->showAndWait());
    const QPoint clientOrigin = under->clientRect().topLeft();
    startInTray();

    ASSERT_TRUE(TavrilenProgram::pressKeys("ctrl+alt+5"));
    ASSERT_TRUE(waitForOverlay());
    ASSERT_TRUE(dragArea());
    const auto editor = program.waitForWindow("Smoke edit");
    QStringList shown;
    for (const auto& window : program.windows())
        shown << window.name;
    ASSERT_TRUE(editor.has_value()) << "no editor window; errors: " << errors().toStdString()
                                    << "; windows: " << shown.join(", ").toStdString() << "; activities: "
                                    << TavrilenProgram::logNames("activity.log").join(", ").toStdString();
    // A small capture gets the editor's minimum window, centred on the screen.
    EXPECT_EQ(editor->geometry.size(), QSize(770, 403));
    EXPECT_LE(
        std::abs(editor->geometry.center().x() - QGuiApplication::primaryScreen()->availableGeometry().center().x()),
        30);

    // The window shows the capture whole, at one to one, about its middle. Where the client area
    // lies within what the desktop reports depends on the window manager's frame: the capture is
    // looked for in the window and a margin round it.
    const QString last = TRFolders::stateDir() + "/last image.png";
    ASSERT_TRUE(waitUntil([&] { return QFileInfo::exists(last); }, 5000));
    const QImage capture = QImage(last).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(capture.size(), QSize(201, 151));
    const QRect around = editor->geometry.adjusted(-40, -40, 40, 40);
    const QList<QPoint> probes = {{10, 10}, {190, 10}, {10, 140}, {190, 140}, {100, 75}};
    const auto near = [](const QColor& a, const QColor& b) {
        return std::abs(a.red() - b.red()) <= 6 && std::abs(a.green() - b.green()) <= 6
               && std::abs(a.blue() - b.blue()) <= 6;
    };
    // It is the area that was dragged over (kept as JPEG data: nearly the same colours).
    EXPECT_TRUE(near(capture.pixelColor(100, 75), under->expectedColor(QPoint(200, 175) - clientOrigin)))
        << capture.pixelColor(100, 75).name().toStdString();
    std::optional<QPoint> found;
    waitUntil(
        [&] {
            const QImage shot = QGuiApplication::primaryScreen()
                                    ->grabWindow(0, around.x(), around.y(), around.width(), around.height())
                                    .toImage()
                                    .convertToFormat(QImage::Format_RGB32);
            for (int y = 0; y + capture.height() <= shot.height() && !found; ++y)
                for (int x = 0; x + capture.width() <= shot.width() && !found; ++x) {
                    bool all = true;
                    for (const QPoint& probe : probes)
                        all = all && near(shot.pixelColor(QPoint(x, y) + probe), capture.pixelColor(probe));
                    if (all)
                        found = around.topLeft() + QPoint(x, y);
                }
            return found.has_value();
        },
        5000);
    ASSERT_TRUE(found.has_value()) << "the capture is not in the editor window";
    const QPoint captureCentre = *found + QPoint(100, 75);
    EXPECT_LE((captureCentre - editor->geometry.center()).manhattanLength(), 60)
        << captureCentre.x() << "," << captureCentre.y();
#ifdef TAVRILEN_TEST_ARTIFACTS
    QDir().mkpath(TAVRILEN_TEST_ARTIFACTS);
    QGuiApplication::primaryScreen()
        ->grabWindow(0, editor->geometry.x(), editor->geometry.y(), editor->geometry.width(), editor->geometry.height())
        .save(QStringLiteral(TAVRILEN_TEST_ARTIFACTS) + "/smoke-editor-window.png");
#endif

    EXPECT_TRUE(program.quitFromMenu());

    // The next run takes it back into the editor, which its command then shows.
    startInTray();
    // The last image is taken back a moment after start; the command shows the editor once it is.
    std::optional<TavrilenProgram::Window> reopened;
    for (int attempt = 0; attempt < 5 && !reopened; ++attempt) {
        ASSERT_EQ(program.runOnce({"--action", "Open Editor"}), 0);
        reopened = program.waitForWindow("last image", 2000);
    }
    ASSERT_TRUE(reopened.has_value()) << "the editor's command showed no window; errors: " << errors().toStdString();
    EXPECT_EQ(reopened->geometry.size(), QSize(770, 403));
}

class DamagedDefaultsSmokeTest : public SmokeTest, public ::testing::WithParamInterface<QByteArray> { };

TEST_P(DamagedDefaultsSmokeTest, DamagedUserDefaultsAreKeptAsideAndTheUserIsTold)
{
    const QString path = TRFolders::defaultsFile();
    const QString folder = QFileInfo(path).absolutePath();
    ASSERT_TRUE(QDir().mkpath(folder));
    const QByteArray damaged = GetParam();
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(damaged);
    }
    startInTray();
    ASSERT_TRUE(notices.waitFor("Part of defaults.conf could not be read")) << notices.describe().toStdString();
    const QStringList kept = QDir(folder).entryList({"defaults.conf.bad-*"}, QDir::Files);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(readAll(folder + "/" + kept.at(0)).toUtf8(), damaged);
    EXPECT_TRUE(TavrilenProgram::logNames("error.log").contains("User defaults damaged")) << errors().toStdString();
    EXPECT_FALSE(TavrilenProgram::logNames("error.log").contains("Defaults check failed")) << errors().toStdString();
    EXPECT_TRUE(readAll(path).contains("TRUE_MGUID=0b7a"));
    EXPECT_TRUE(program.quitFromMenu());
}

// A line QSettings cannot read; a stored list counting two billion strings under a key given
// again, which QSettings would decode at start although the key's last value is harmless.
INSTANTIATE_TEST_SUITE_P(Files, DamagedDefaultsSmokeTest,
                         ::testing::Values(QByteArray("[General]\nTRUE_MGUID=0b7a\nno equals sign\n"),
                                           QByteArray("[General]\nTRUE_MGUID=0b7a\ndeleted_hotkeys=@Variant(\\0\\0\\0"
                                                      "\\xb\\x7f\\xff\\xff\\xff)\ndeleted_hotkeys=x\n")));

TEST_F(SmokeTest, CaptureMessagesReachTheUser)
{
    startInTray();
    // A colour copied from a selection: a confirmation, not an error. (The server notices' checks
    // at start-up fail here, with no way out: they are not counted.)
    const auto captureErrors = [] {
        int count = 0;
        for (const QJsonValue& entry : TavrilenProgram::log("error.log"))
            count += !entry.toObject().value("Method").toString().contains("TRAlertWindow");
        return count;
    };
    const int errorsBefore = captureErrors();
    ASSERT_TRUE(TavrilenProgram::pressKeys("ctrl+alt+5"));
    ASSERT_TRUE(waitForOverlay());
    ASSERT_EQ(QProcess::execute("xdotool", {"mousemove", "400", "300"}), 0);
    ASSERT_TRUE(TavrilenProgram::pressKeys("ctrl+c"));
    ASSERT_TRUE(notices.waitFor(" copied to clipboard")) << notices.describe().toStdString();
    const QString hex = QString::fromUtf8(TavrilenProgram::clipboard("UTF8_STRING"));
    EXPECT_TRUE(QRegularExpression("^[0-9A-F]{6}$").match(hex).hasMatch()) << hex.toStdString();
    EXPECT_TRUE(notices.contains("Color #" + hex)) << notices.describe().toStdString();
    EXPECT_TRUE(overlayGone());
    EXPECT_EQ(captureErrors(), errorsBefore) << errors().toStdString();
    EXPECT_TRUE(program.quitFromMenu());

    // In a Wayland session whose desktop portal gives no pictures (this desktop's answers nothing
    // about the screen), capture refuses, and says what is missing.
    program.setExtraEnvironment({"XDG_SESSION_TYPE=wayland", "WAYLAND_DISPLAY=wayland-smoke", "QT_QPA_PLATFORM=xcb"});
    notices.clear();
    startInTray();
    ASSERT_EQ(program.runOnce({"--action", "Capture Fullscreen"}), 0);
    ASSERT_TRUE(notices.waitFor("Screen capture in a Wayland session")) << notices.describe().toStdString();
    notices.clear();
    ASSERT_TRUE(TavrilenProgram::pressKeys("ctrl+alt+5"));
    ASSERT_TRUE(notices.waitFor("Screen capture in a Wayland session")) << notices.describe().toStdString();
    EXPECT_TRUE(overlayGone()) << "a selection opened over a screen that cannot be captured";
    EXPECT_TRUE(QDir(TRFolders::defaultSaveDir()).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(program.quitFromMenu());
}

TEST_F(SmokeTest, AFailedSaveAndALinkNothingOpensAreToldAndTheCaptureStaysOnTheClipboard)
{
    // The default folder cannot be written: a file stands where it should be (the folder a save
    // panel chose, here one that cannot be written either, is not where saves without a panel go).
    QFile(home + "/blocker").open(QIODevice::WriteOnly);
    QDir().mkpath(QFileInfo(TRFolders::defaultSaveDir()).absolutePath());
    QFile(TRFolders::defaultSaveDir()).open(QIODevice::WriteOnly);
    // The maker's site answers (the menu asks it before sending the browser there); the browser fails.
    tavrilen::test::HttpsFake site(tavrilen::test::HttpsFake::Scheme::PlainHttp);
    ASSERT_TRUE(site.isRunning());
    program.setExtraEnvironment(
        {"BROWSER=" + fakeBrowser(home + "/asked", false),
         "TAVRILEN_ENDPOINTS="
             + tavrilen::test::HttpsFake::writeEndpointsFile(home + "/endpoints", {{"maker.site", site.url()}},
                                                             tavrilen::test::HttpsFake::Trust::None)});
    ASSERT_TRUE(
        TavrilenProgram::writeSettings({{"General", QJsonObject{{"after screenshot", 1}}},
                                        {"Advanced", QJsonObject{{"Always Save", true}}},
                                        {"Locations", QJsonObject{{"Save Directory", home + "/blocker/shots"}}}}));
    startInTray();
    ASSERT_TRUE(TavrilenProgram::pressKeys("ctrl+alt+6"));
    ASSERT_TRUE(notices.waitFor("The image was not saved")) << notices.describe().toStdString();
    EXPECT_TRUE(notices.contains("The capture is still on the clipboard.")) << notices.describe().toStdString();
    EXPECT_TRUE(notices.contains(TRFolders::defaultSaveDir())) << notices.describe().toStdString();
    EXPECT_FALSE(notices.contains(home + "/blocker/shots")) << notices.describe().toStdString();
    EXPECT_EQ(QImage::fromData(TavrilenProgram::clipboard("image/png"), "PNG").size(), screen().size());
    EXPECT_FALSE(program.waitForWindow("Image saved", 1000).has_value());

    ASSERT_EQ(program.runOnce({"--action", "Tavrilen Storage"}), 0);
    ASSERT_TRUE(notices.waitFor("The link did not open")) << notices.describe().toStdString();
    EXPECT_TRUE(notices.contains("No program on this desktop opened " + site.url("/list").toString()))
        << notices.describe().toStdString();
    EXPECT_TRUE(program.quitFromMenu());

    // A full disk: files may not grow past a few kilobytes, a capture is larger.
    QFile::remove(TRFolders::defaultSaveDir());
    ASSERT_TRUE(TavrilenProgram::writeSettings(
        {{"General", QJsonObject{{"after screenshot", 1}}}, {"Advanced", QJsonObject{{"Always Save", true}}}}));
    program.setFileSizeLimit(8192);
    notices.clear();
    startInTray();
    ASSERT_TRUE(TavrilenProgram::pressKeys("ctrl+alt+6"));
    ASSERT_TRUE(notices.waitFor("The image was not saved")) << notices.describe().toStdString();
    EXPECT_TRUE(notices.contains("The capture is still on the clipboard.")) << notices.describe().toStdString();
    EXPECT_EQ(QImage::fromData(TavrilenProgram::clipboard("image/png"), "PNG").size(), screen().size());
    // No half-written file is left behind.
    EXPECT_TRUE(QDir(TRFolders::defaultSaveDir()).entryList(QDir::Files | QDir::Hidden).isEmpty())
        << QDir(TRFolders::defaultSaveDir()).entryList(QDir::Files | QDir::Hidden).join(", ").toStdString();
    EXPECT_TRUE(program.quitFromMenu());
}

// A panel that embeds the icon says where it is: the tooltips go right next to it.
class SmokePanelTest : public SmokeTest {
protected:
    SmokePanelTest() { offerTray = false; }
};

TEST_F(SmokePanelTest, TheTooltipsSitOverTheIconInABottomPanel)
{
    ASSERT_TRUE(TavrilenProgram::writeSettings(
        {{"General", QJsonObject{{"after screenshot", 1}}}, {"Advanced", QJsonObject{{"Always Save", true}}}}));
    ASSERT_TRUE(program.start());
    // The icon: the program's small window at the bottom of the screen.
    std::optional<TavrilenProgram::Window> icon;
    ASSERT_TRUE(waitUntil(
        [&] {
            for (const auto& window : program.windows())
                if (window.geometry.width() < 64 && window.geometry.bottom() >= screen().bottom() - 2)
                    icon = window;
            return icon.has_value();
        },
        20000))
        << "the icon did not go into the panel";
    const auto expectOverTheIcon = [&](const TavrilenProgram::Window& tooltip) {
        EXPECT_EQ(tooltip.geometry.bottom() + 1, icon->geometry.top()) << tooltip.geometry.y();
        EXPECT_LE(std::abs(tooltip.geometry.center().x() - icon->geometry.center().x()), 1) << tooltip.geometry.x();
        EXPECT_TRUE(screen().contains(tooltip.geometry));
    };
    const auto dropHere = program.waitForWindow("Drop here");
    ASSERT_TRUE(dropHere.has_value()) << "no start-up tooltip";
    expectOverTheIcon(*dropHere);

    ASSERT_TRUE(TavrilenProgram::pressKeys("ctrl+alt+6"));
    ASSERT_EQ(saved(1).size(), 1) << "errors: " << errors().toStdString();
    const auto imageSaved = program.waitForWindow("Image saved");
    ASSERT_TRUE(imageSaved.has_value()) << "no \"Image saved\"";
    expectOverTheIcon(*imageSaved);

    EXPECT_EQ(program.runOnce({"--action", "Quit"}), 0);
    const int status = program.waitForExit(10000);
    EXPECT_TRUE(status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// The maker's cloud as an HTTPS fake in this process, the token in the desktop's keyring: what
// the program reads at its start.
class SmokeUploadTest : public SmokeTest {
protected:
    static inline const QString token = QStringLiteral("smoke-token-Zq8+/=&%4c");

    void SetUp() override
    {
        SmokeTest::SetUp();
        if (!tavrilen::test::SignedInMakerCloud::keyringToolAvailable())
            GTEST_SKIP() << "secret-tool is needed to read the keyring (tools/deps)";
        ASSERT_TRUE(cloud.prepare(home, program));
    }
    void TearDown() override { EXPECT_EQ(api.problems(), QStringList()); }

    // Settings signed in to the maker's account, written as the preferences write them.
    void signIn(int afterShot, bool openFromClipboard)
    {
        ASSERT_TRUE(cloud.signIn(home, [&](TRSettingsManager& signedIn) {
            signedIn.setAfterShot(std::uint8_t(afterShot));
            signedIn.setAfterUploadCopyLink(1);
            signedIn.setAfterUploadOpenBrowser(false);
            signedIn.advanced()->setOpenFromClipboard(openFromClipboard);
            signedIn.advanced()->setImageFileFormat(1);
        })) << "the token is not in the keyring";
        settings = cloud.settings();
    }
    static QStringList history()
    {
        QFile file(TRFolders::thumbsDir() + "/info.crd");
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    }
    static QString link() { return tavrilen::test::FakeMakerApi::siteUrl().toString() + "/file/"; }
    static QByteArray logs()
    {
        QFile activity(TRFolders::stateDir() + "/activity.log");
        QFile errors(TRFolders::stateDir() + "/error.log");
        activity.open(QIODevice::ReadOnly);
        errors.open(QIODevice::ReadOnly);
        return activity.readAll() + errors.readAll();
    }

    tavrilen::test::SignedInMakerCloud cloud{token};
    tavrilen::test::HttpsFake& server = cloud.server;
    tavrilen::test::FakeMakerApi& api = cloud.api;
    TRSettingsManager* settings = nullptr;
};

TEST_F(SmokeUploadTest, AnAreaIsUploadedItsLinkCopiedRecordedAndAnnounced)
{
    signIn(2, true);
    startInTray();
    ASSERT_TRUE(TavrilenProgram::pressKeys("ctrl+alt+5"));
    ASSERT_TRUE(waitForOverlay());
    ASSERT_TRUE(dragArea());
    ASSERT_TRUE(notices.waitFor("Image uploaded", 20000))
        << notices.describe().toStdString() << "; errors: " << errors().toStdString();
    const auto files = api.files();
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(files[0].query.value("access_token").toString(), token);
    EXPECT_EQ(QImage::fromData(files[0].content).size(), QSize(201, 151));
    EXPECT_EQ(QString::fromUtf8(TavrilenProgram::clipboard("UTF8_STRING")), link() + files[0].fileId);
    ASSERT_TRUE(waitUntil([] { return !history().isEmpty(); }));
    EXPECT_TRUE(history().first().contains("::::" + link() + files[0].fileId + "::::image::::"))
        << history().first().toStdString();
    EXPECT_TRUE(program.quitFromMenu());
    EXPECT_FALSE(logs().contains(token.toUtf8()));
}

TEST_F(SmokeUploadTest, FilesHandedOverForUploadAreUploadedOneByOneAndAFolderIsPassedOver)
{
    signIn(2, true);
    startInTray();
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    ASSERT_TRUE(picture.save(home + "/handed.png", "PNG"));
    QFile text(home + "/notes.txt");
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("plain notes");
    text.close();
    ASSERT_TRUE(QDir(home).mkpath("a folder"));
    // As the desktop's "Upload with Tavrilen" starts it.
    EXPECT_EQ(program.runOnce({"--upload", home + "/handed.png", home + "/a folder", home + "/notes.txt"}), 0);
    ASSERT_TRUE(waitUntil([&] { return api.files().size() == 2; }, 20000)) << errors().toStdString();
    // Each is its own upload; they are prepared side by side, so either may arrive first.
    QList<QByteArray> contents;
    for (const auto& stored : api.files())
        contents << stored.content;
    EXPECT_TRUE(contents.contains("plain notes"));
    contents.removeAll("plain notes");
    ASSERT_EQ(contents.size(), 1);
    EXPECT_EQ(QImage::fromData(contents[0]).size(), QSize(64, 48));
    EXPECT_TRUE(waitUntil(
        [] { return TavrilenProgram::logNames("activity.log").join('\n').contains("don't support folder uploading"); },
        10000));
    EXPECT_TRUE(program.quitFromMenu());
}

// A file larger than the program should ever hold goes to the maker's cloud in parts; the store
// keeps only the parts' sizes.
class SmokeLargeUploadTest : public SmokeUploadTest {
protected:
    void SetUp() override
    {
        SmokeUploadTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(store.isRunning());
        api.setObjectStore(&store);
    }
    void TearDown() override
    {
        SmokeUploadTest::TearDown();
        EXPECT_EQ(store.problems(), QStringList());
        api.setObjectStore(nullptr);
    }

    tavrilen::test::FakeObjectStore store{false};
};

TEST_F(SmokeLargeUploadTest, AFileHandedOverForUploadIsReadAsItIsSentNotHeldWhole)
{
    signIn(2, true);
    startInTray();
    const qint64 before = peakMemoryOf(program.pid());
    ASSERT_GT(before, 0);
    // Sparse: large on paper, nothing on the disk.
    const QString path = home + "/large.bin";
    const qint64 size = qint64(768) * 1024 * 1024;
    QFile large(path);
    ASSERT_TRUE(large.open(QIODevice::WriteOnly) && large.resize(size));
    large.close();
    EXPECT_EQ(program.runOnce({"--upload", path}), 0);
    ASSERT_TRUE(waitUntil(
        [&] { return !api.multipartUploads().isEmpty() && !api.multipartUploads()[0].fileId.isEmpty(); }, 240000))
        << "errors: " << errors().toStdString() << "; problems: " << api.problems().join(", ").toStdString();
    const QString upload = api.multipartUploads()[0].id;
    qint64 stored = 0;
    for (const qint64 part : store.partSizes(upload))
        stored += part;
    EXPECT_EQ(stored, size);
    const qint64 growth = peakMemoryOf(program.pid()) - before;
    EXPECT_LT(growth, qint64(160) * 1024 * 1024)
        << "peak grew by " << growth / (1024 * 1024) << " MB for a " << size / (1024 * 1024) << " MB file";
    EXPECT_TRUE(program.quitFromMenu());
}

// Drags from the source onto a point of the screen with the pointer, as a user does.
bool dragOnto(DragSource& source, const QPoint& target)
{
    const QPoint from = source.mapToGlobal(QPoint(80, 60));
    return tavrilen::test::dragWithPointer(
        {from, QPoint(from.x() + 20, from.y() + 20), QPoint(target.x() - 5, target.y()), target});
}

TEST_F(SmokeUploadTest, AFileATextAndALinkDroppedOnTheDropZoneEachGoWhereTheirRowSays)
{
    signIn(2, true);
    QImage picture(50, 40, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    ASSERT_TRUE(picture.save(home + "/dropped.png", "PNG"));
    startInTray();
    // The panel: the editor row, then (signed in, no other service) the folders of the maker's cloud.
    const auto openZone = [&]() -> std::optional<TavrilenProgram::Window> {
        if (!program.clickMenuItem("Drop Zone…"))
            return std::nullopt;
        const auto zone = program.waitForWindow("Drop Zone");
        // Once the folder list has arrived the panel holds the editor row, the header and two folders.
        if (zone
            && waitUntil(
                [&] {
                    const auto now = program.waitForWindow("Drop Zone", 500);
                    return now && now->geometry.height() > 100;
                },
                10000))
            return program.waitForWindow("Drop Zone");
        return zone;
    };
    const auto editorRow = [](const TavrilenProgram::Window& zone) { return zone.geometry.topLeft() + QPoint(60, 14); };
    const auto workRow = [](const TavrilenProgram::Window& zone) { return zone.geometry.topLeft() + QPoint(60, 52); };

    DragSource file([&] {
        auto* data = new QMimeData;
        data->setUrls({QUrl::fromLocalFile(home + "/dropped.png")});
        return data;
    });
    ASSERT_TRUE(file.showOnScreen());
    auto zone = openZone();
    ASSERT_TRUE(zone.has_value()) << "no drop zone";
    ASSERT_TRUE(dragOnto(file, workRow(*zone)));
    ASSERT_TRUE(waitUntil([&] { return api.files().size() == 1; }, 20000)) << errors().toStdString();
    EXPECT_EQ(api.files()[0].query.value("folder_id").toString(), "d1");
    EXPECT_EQ(QImage::fromData(api.files()[0].content).size(), QSize(50, 40));
    file.hide();

    DragSource text([] {
        auto* data = new QMimeData;
        data->setText("Notes dropped from an editor");
        return data;
    });
    ASSERT_TRUE(text.showOnScreen());
    zone = openZone();
    ASSERT_TRUE(zone.has_value());
    ASSERT_TRUE(dragOnto(text, workRow(*zone)));
    ASSERT_TRUE(waitUntil([&] { return api.files().size() == 2; }, 20000)) << errors().toStdString();
    EXPECT_EQ(api.files()[1].content, "Notes dropped from an editor");
    EXPECT_EQ(api.files()[1].query.value("folder_id").toString(), "d1");
    text.hide();

    DragSource link([] {
        auto* data = new QMimeData;
        data->setUrls({QUrl("https://example.com/picture.png")});
        return data;
    });
    ASSERT_TRUE(link.showOnScreen());
    zone = openZone();
    ASSERT_TRUE(zone.has_value());
    ASSERT_TRUE(dragOnto(link, editorRow(*zone)));
    // The link reaches the downloader, which asks for that address (and fails here: no way out).
    EXPECT_TRUE(waitUntil([&] { return !errorEntries().filter("Host example.com not found").isEmpty(); }, 20000))
        << errors().toStdString();
    EXPECT_EQ(api.files().size(), 2);
    EXPECT_TRUE(program.quitFromMenu());
}

TEST_F(SmokeUploadTest, AFileDroppedOnTheDefaultServicesRowIsUploadedThereUnderTheTemplatesTitle)
{
    ASSERT_TRUE(cloud.signIn(home, [](TRSettingsManager& signedIn) {
        signedIn.setAfterUploadCopyLink(1);
        signedIn.setAfterUploadOpenBrowser(false);
        signedIn.advanced()->setFilenameTemplate(QStringLiteral("%W dropped"));
        signedIn.advanced()->setApplyTemplateToOpenedFiles(true);
    }));
    QImage picture(50, 40, QImage::Format_RGB32);
    picture.fill(Qt::darkYellow);
    ASSERT_TRUE(picture.save(home + "/tray.png", "PNG"));
    startInTray();
    DragSource file([&] {
        auto* data = new QMimeData;
        data->setUrls({QUrl::fromLocalFile(home + "/tray.png")});
        return data;
    });
    ASSERT_TRUE(file.showOnScreen());
    ASSERT_TRUE(program.clickMenuItem("Drop Zone…"));
    // The panel with its rows for the editor and the two folders, and last the default service's.
    std::optional<TavrilenProgram::Window> zone;
    ASSERT_TRUE(waitUntil(
        [&] {
            zone = program.waitForWindow("Drop Zone", 500);
            return zone && zone->geometry.height() == 155;
        },
        10000))
        << (zone ? zone->geometry.height() : -1);
    ASSERT_TRUE(dragOnto(file, zone->geometry.topLeft() + QPoint(60, 106)));
    ASSERT_TRUE(waitUntil([&] { return api.files().size() == 1; }, 20000)) << errors().toStdString();
    // The default service, the maker's cloud: no folder; the file as it is, under the template.
    EXPECT_FALSE(api.files()[0].query.contains("folder_id"));
    EXPECT_EQ(api.files()[0].query.value("title").toString(), "tray dropped.png");
    EXPECT_EQ(QImage::fromData(api.files()[0].content).size(), QSize(50, 40));
    EXPECT_TRUE(program.quitFromMenu());
}

TEST_F(SmokeUploadTest, AMovieHandedOverForUploadGoesWithItsFirstPictureAsPreview)
{
    if (!tavrilen::test::TestMovies::available())
        GTEST_SKIP() << "ffmpeg makes the test movie (tools/deps)";
    signIn(5, true);
    const QString movie = home + "/clip.mp4";
    ASSERT_TRUE(tavrilen::test::TestMovies::make(movie, 1.0, 320, 240));
    startInTray();
    ASSERT_EQ(program.runOnce({"--upload", movie}), 0);
    ASSERT_TRUE(waitUntil([&] { return api.files().size() == 1; }, 20000)) << errors().toStdString();
    ASSERT_TRUE(api.files()[0].preview.has_value()) << "no preview went with the movie";
    // The movie's first picture, its shorter side 200.
    EXPECT_EQ(QImage::fromData(api.files()[0].preview->content).size(), QSize(267, 200));
    EXPECT_TRUE(program.quitFromMenu());
}

TEST_F(SmokeUploadTest, WhileTheEditorShowsInJpegModeAPngFileHandedOverIsTypedAsJpeg)
{
    ASSERT_TRUE(cloud.signIn(home, [](TRSettingsManager& signedIn) {
        signedIn.setAfterUploadCopyLink(1);
        signedIn.setAfterUploadOpenBrowser(false);
        signedIn.advanced()->setImageFileFormat(0); // the editor's bar starts at JPEG
    }));
    QImage picture(60, 40, QImage::Format_RGB32);
    picture.fill(Qt::darkBlue);
    ASSERT_TRUE(picture.save(home + "/in editor.png", "PNG"));
    ASSERT_TRUE(picture.save(home + "/handed.png", "PNG"));
    startInTray();
    // Not while the editor is away: the file goes as it is.
    ASSERT_EQ(program.runOnce({"--upload", home + "/handed.png"}), 0);
    ASSERT_TRUE(waitUntil([&] { return api.files().size() == 1; }, 20000)) << errors().toStdString();
    EXPECT_EQ(api.files()[0].query.value("title").toString(), "handed.png");
    // With the editor shown, its JPEG types the PNG file.
    ASSERT_EQ(program.runOnce({home + "/in editor.png"}), 0);
    ASSERT_TRUE(program.waitForWindow("in editor", 20000).has_value()) << errors().toStdString();
    ASSERT_EQ(program.runOnce({"--upload", home + "/handed.png"}), 0);
    ASSERT_TRUE(waitUntil([&] { return api.files().size() == 2; }, 20000)) << errors().toStdString();
    EXPECT_EQ(api.files()[1].query.value("title").toString(), "handed.jpeg");
    EXPECT_EQ(api.files()[1].contentType, "image/jpeg");
    EXPECT_TRUE(program.quitFromMenu());
}

TEST_F(SmokeUploadTest, UploadFromClipboardUploadsTheCaptureJustCopied)
{
    // After a capture: only the clipboard; the clipboard command uploads.
    signIn(5, false);
    startInTray();
    // The item follows what the clipboard holds each time the menu opens.
    ASSERT_TRUE(tavrilen::test::TestTrayHost::aboutToShow(program.service()));
    EXPECT_FALSE(menuEntry("Upload from Clipboard").enabled) << menuLabels().join(", ").toStdString();
    ASSERT_TRUE(TavrilenProgram::pressKeys("ctrl+alt+6"));
    ASSERT_TRUE(waitUntil([] { return !TavrilenProgram::clipboard("image/png").isEmpty(); }));
    ASSERT_TRUE(tavrilen::test::TestTrayHost::aboutToShow(program.service()));
    EXPECT_TRUE(waitUntil([this] { return menuEntry("Upload from Clipboard").enabled; }));
    ASSERT_EQ(program.runOnce({"--action", "Upload from Clipboard"}), 0);
    ASSERT_TRUE(notices.waitFor("Image uploaded", 20000))
        << notices.describe().toStdString() << "; errors: " << errors().toStdString();
    const auto files = api.files();
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(QImage::fromData(files[0].content).size(), screen().size());
    EXPECT_FALSE(notices.contains("There is no image on the clipboard"));

    // The area hot key that uploads whatever the after-capture setting says.
    notices.clear();
    ASSERT_TRUE(TavrilenProgram::pressKeys("ctrl+alt+7"));
    ASSERT_TRUE(waitForOverlay());
    ASSERT_TRUE(dragArea());
    ASSERT_TRUE(notices.waitFor("Image uploaded", 20000)) << notices.describe().toStdString();
    ASSERT_EQ(api.files().size(), 2);
    EXPECT_EQ(QImage::fromData(api.files()[1].content).size(), QSize(201, 151));
    EXPECT_EQ(QString::fromUtf8(TavrilenProgram::clipboard("UTF8_STRING")), link() + api.files()[1].fileId);
    EXPECT_TRUE(program.quitFromMenu());
}

// Large files go to the maker's cloud in parts, whose addresses the API signs on its object store.
class SmokeMultipartTest : public SmokeUploadTest {
protected:
    void SetUp() override
    {
        SmokeUploadTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(store.isRunning());
        api.setObjectStore(&store);
    }
    void TearDown() override
    {
        SmokeUploadTest::TearDown();
        EXPECT_EQ(store.problems(), QStringList());
        api.setObjectStore(nullptr);
    }

    // A file of noise, put on the clipboard as a file manager copies it.
    QByteArray copyFile(qint64 size, const QString& name)
    {
        QByteArray bytes(size, Qt::Uninitialized);
        quint32 state = 2463534242u;
        for (qint64 i = 0; i < size; ++i) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            bytes[i] = char(state);
        }
        const QString path = home + "/" + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == size);
        file.close();
        QFile list(home + "/copied-uris");
        list.open(QIODevice::WriteOnly);
        list.write(QUrl::fromLocalFile(path).toEncoded() + "\r\n");
        list.close();
        // xclip stays behind to serve the clipboard.
        EXPECT_EQ(QProcess::execute("xclip", {"-selection", "clipboard", "-t", "text/uri-list", "-i", list.fileName()}),
                  0);
        return bytes;
    }
    static QByteArray sha256(const QByteArray& bytes)
    {
        return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
    }
    bool partConfirmed(int part)
    {
        return waitUntil(
            [&] { return !api.multipartUploads().isEmpty() && api.multipartUploads()[0].confirmedParts > part; },
            30000);
    }

    tavrilen::test::FakeObjectStore store;
};

TEST_F(SmokeMultipartTest, ALargeFileGoesInPartsAndADroppedConnectionResumesAtItsPart)
{
    signIn(2, false);
    const QByteArray content = copyFile(18000001, "archive.bin");
    // The connection breaks in the middle of the second part.
    store.failPart(1, tavrilen::test::FakeObjectStore::Fault::Drop);
    startInTray();
    ASSERT_EQ(program.runOnce({"--action", "Upload from Clipboard"}), 0);
    ASSERT_TRUE(notices.waitFor("File uploaded", 60000))
        << notices.describe().toStdString() << "; errors: " << errors().toStdString();

    const auto uploads = api.multipartUploads();
    ASSERT_EQ(uploads.size(), 1);
    const auto& done = uploads[0];
    EXPECT_EQ(done.query.value("size").toInteger(), 18000001);
    EXPECT_EQ(done.query.value("title").toString(), "archive.bin");
    EXPECT_EQ(store.partSizes(done.id), (QList<qint64>{6000000, 6000000, 6000000, 1}));
    EXPECT_EQ(store.drops(), 1);
    // Every part was stored once, the broken one at its second address: the first was not
    // sent again.
    EXPECT_EQ(store.attempts(done.id), (QMap<int, int>{{0, 1}, {1, 1}, {2, 1}, {3, 1}}));
    EXPECT_EQ(done.confirmedParts, 4);
    EXPECT_EQ(sha256(done.content), sha256(content));
    EXPECT_EQ(QString::fromUtf8(TavrilenProgram::clipboard("UTF8_STRING")), link() + done.fileId);
    ASSERT_TRUE(waitUntil([] { return !history().isEmpty(); }));
    EXPECT_TRUE(history().first().contains(link() + done.fileId)) << history().first().toStdString();
    EXPECT_TRUE(program.quitFromMenu());
    EXPECT_FALSE(logs().contains(token.toUtf8()));
    EXPECT_FALSE(logs().contains("X-Signature=")) << "a signed address reached the logs";
}

TEST_F(SmokeMultipartTest, TheTrayMenuPausesAndResumesALargeUploadAndItsCancelLeavesNothing)
{
    signIn(2, false);
    const QByteArray content = copyFile(18000000, "paused.bin");
    // Each part's confirmation takes its time: time to pause, or to cancel, while one is out.
    api.setStepDelay("confirm_part", 2000);
    startInTray();
    ASSERT_EQ(program.runOnce({"--action", "Upload from Clipboard"}), 0);
    ASSERT_TRUE(partConfirmed(0)) << "errors: " << errors().toStdString();
    ASSERT_TRUE(waitUntil([this] { return menuEntry("Pause Uploads").enabled; }))
        << menuLabels().join(", ").toStdString();
    ASSERT_TRUE(program.clickMenuItem("Pause Uploads"));
    ASSERT_TRUE(waitUntil([this] { return menuEntry("Resume Uploads").enabled; }))
        << menuLabels().join(", ").toStdString();
    // What was in flight as the pause came has settled; from then on nothing goes.
    tavrilen::test::runEventsFor(1000);
    // The upload's requests, without the server notices' checks, which go on.
    const auto uploadRequests = [this] {
        int count = 0;
        for (const auto& request : server.requests())
            count += !request.path.endsWith("/otn");
        return count;
    };
    const int requests = uploadRequests(), puts = store.putCount();
    tavrilen::test::runEventsFor(3000);
    EXPECT_EQ(uploadRequests(), requests);
    EXPECT_EQ(store.putCount(), puts);
    EXPECT_TRUE(api.multipartUploads()[0].fileId.isEmpty());

    ASSERT_TRUE(program.clickMenuItem("Resume Uploads"));
    ASSERT_TRUE(notices.waitFor("File uploaded", 60000))
        << notices.describe().toStdString() << "; errors: " << errors().toStdString();
    const auto resumed = api.multipartUploads()[0];
    EXPECT_EQ(store.attempts(resumed.id).value(0), 1) << "the upload started again from its first part";
    EXPECT_EQ(sha256(resumed.content), sha256(content));

    // A second one, cancelled from the menu once its first part is in: the server is told, and
    // neither an object nor a history line is left.
    notices.clear();
    ASSERT_TRUE(waitUntil([] { return history().size() == 1; }));
    // The first one's link took the clipboard's place.
    copyFile(18000000, "cancelled.bin");
    ASSERT_EQ(program.runOnce({"--action", "Upload from Clipboard"}), 0);
    ASSERT_TRUE(waitUntil(
        [this] { return api.multipartUploads().size() == 2 && api.multipartUploads()[1].confirmedParts > 0; }, 30000));
    ASSERT_TRUE(program.clickMenuItem("Cancel"));
    ASSERT_TRUE(waitUntil([this] { return api.multipartUploads()[1].cancelled; }, 20000));
    EXPECT_FALSE(store.hasUpload(api.multipartUploads()[1].id));
    tavrilen::test::runEventsFor(2000);
    EXPECT_TRUE(api.multipartUploads()[1].fileId.isEmpty());
    EXPECT_EQ(history().size(), 1);
    EXPECT_FALSE(notices.contains("File uploaded"));
    EXPECT_TRUE(program.quitFromMenu());
}

TEST_F(SmokeMultipartTest, AFileCutShortWhileItUploadsFailsWithAMessageAndTheProgramGoesOn)
{
    signIn(2, false);
    copyFile(18000000, "cut.bin");
    // The store does not name the second part: its retry waits seconds, and the file is cut meanwhile.
    store.failPart(1, tavrilen::test::FakeObjectStore::Fault::NoETag);
    startInTray();
    ASSERT_EQ(program.runOnce({"--action", "Upload from Clipboard"}), 0);
    ASSERT_TRUE(waitUntil(
        [this] {
            const auto uploads = api.multipartUploads();
            return !uploads.isEmpty() && store.attempts(uploads[0].id).value(1) == 1;
        },
        30000))
        << "errors: " << errors().toStdString();
    ASSERT_TRUE(QFile(home + "/cut.bin").resize(6500000));
    ASSERT_TRUE(notices.waitFor("Upload failed: the file \"cut.bin\" changed while it was being uploaded", 30000))
        << notices.describe().toStdString();
    ASSERT_TRUE(waitUntil([this] { return api.multipartUploads()[0].cancelled; }, 20000));
    EXPECT_TRUE(api.multipartUploads()[0].fileId.isEmpty());
    EXPECT_TRUE(history().isEmpty());
    EXPECT_FALSE(notices.contains("File uploaded"));
    // Still running, and still answering its menu.
    EXPECT_TRUE(program.quitFromMenu());
}

TEST_F(SmokeUploadTest, AnUploadToAServiceNotSetUpOpensItsPageAndLeavesTheQueue)
{
    signIn(2, true);
    // Dropbox chosen as the default service but signed out.
    settings->setDefaultUploadService(5);
    settings->flushSettings();
    startInTray();
    ASSERT_TRUE(TavrilenProgram::pressKeys("ctrl+alt+5"));
    ASSERT_TRUE(waitForOverlay());
    ASSERT_TRUE(dragArea());
    ASSERT_TRUE(program.waitForWindow("Tavrilen | Account", 20000).has_value())
        << "no preferences at the account; errors: " << errors().toStdString();
    EXPECT_TRUE(api.files().isEmpty());
    // Nothing is left running: the menu offers nothing to cancel.
    tavrilen::test::runEventsFor(1000);
    EXPECT_FALSE(menuLabels().contains("Cancel")) << menuLabels().join(", ").toStdString();
    EXPECT_TRUE(program.quitFromMenu());
}

// The user's own servers of tools/servers (started by ctest), each with a folder of the test
// that every server user may write to. The account is stored as the preferences store it,
// its password in the desktop's keyring.
class SmokeServerTest : public SmokeTest {
protected:
    void SetUp() override
    {
        SmokeTest::SetUp();
        QFile description(qEnvironmentVariable("TAVRILEN_TEST_SERVERS"));
        if (!description.open(QIODevice::ReadOnly))
            GTEST_SKIP() << "no test servers (run through ctest)";
        servers = QJsonDocument::fromJson(description.readAll()).object();
        ASSERT_TRUE(tavrilen::test::unlockLoginKeyring());
    }
    void TearDown() override
    {
        SmokeTest::TearDown();
        if (!folder.isEmpty())
            QDir(folder).removeRecursively();
    }
    // The server's entry; none when it is not running.
    QJsonObject server(const QString& name) const { return servers.value(name).toObject(); }
    // A fresh folder below the server's own.
    QString makeFolder(const QString& parent)
    {
        folder = parent + QStringLiteral("/smoke-%1").arg(QCoreApplication::applicationPid());
        EXPECT_TRUE(QDir().mkpath(folder));
        QFile::setPermissions(folder, QFileDevice::Permissions(0x7777));
        return folder;
    }
    // Settings that upload every capture to the service and copy its link.
    static void writeSettings(int service, const std::function<void(TRSettingsManager&)>& account)
    {
        TRSecretServiceKeychain keyring;
        TRNotificationCenter center;
        TRSystemScheduler clock;
        TRLogManager log(TRFolders::stateDir(), clock);
        TRSettingsManager settings({TRFolders::settingsDir(),
                                    &center,
                                    &log,
                                    nullptr,
                                    {},
                                    {},
                                    {},
                                    &keyring,
                                    TRFolders::defaultsFile(),
                                    nullptr,
                                    nullptr});
        account(settings);
        settings.setDefaultUploadService(std::uint8_t(service));
        settings.setAfterShot(2);
        settings.setAfterUploadCopyLink(1);
        settings.setAfterUploadOpenBrowser(false);
        settings.setShortLinks(false);
        settings.flushSettings();
    }
    // A full-screen capture arrives in the server's folder and its link under the base address
    // is copied. A failure shows the end of the server's log.
    void expectCaptureUploaded(const QString& name, const QString& baseURL)
    {
        const QString unreachable = tavrilen::test::ServerLog::unreachable(name, server(name));
        ASSERT_TRUE(unreachable.isEmpty()) << unreachable.toStdString();
        tavrilen::test::ServerLog::watch(name, server(name));
        startInTray();
        ASSERT_TRUE(TavrilenProgram::pressKeys("ctrl+alt+6"));
        const QStringList uploaded = TavrilenProgram::waitForFiles(folder, "*", 1, 20000);
        ASSERT_EQ(uploaded.size(), 1) << "errors: " << errors().toStdString() << "; activity: "
                                      << TavrilenProgram::logNames("activity.log").join(", ").toStdString();
        // The link comes once the server confirmed the whole file.
        const QString link = baseURL + QLatin1Char('/') + QFileInfo(uploaded[0]).fileName();
        EXPECT_TRUE(waitUntil([&] { return TavrilenProgram::clipboard("text/plain") == link.toUtf8(); }, 20000))
            << TavrilenProgram::clipboard("text/plain").toStdString();
        EXPECT_EQ(QImage(uploaded[0]).size(), QGuiApplication::primaryScreen()->size());
        EXPECT_TRUE(notices.waitFor("Image uploaded", 20000)) << notices.describe().toStdString();
        EXPECT_TRUE(program.quitFromMenu());
    }

    QJsonObject servers;
    QString folder;
};

TEST_F(SmokeServerTest, WithAWebDAVAccountAsDefaultACaptureIsUploadedToTheServer)
{
    const QJsonObject dav = server("webdav");
    if (!dav.contains("port"))
        GTEST_SKIP() << "the WebDAV server is not running";
    const QString folderName = QFileInfo(makeFolder(dav.value("root").toString())).fileName();
    writeSettings(3, [&](TRSettingsManager& settings) {
        auto account = settings.accounts()->webDAV();
        ASSERT_TRUE(account->setHost(QStringLiteral("http://127.0.0.1") + dav.value("digest").toString()).ok());
        account->setPort(quint64(dav.value("port").toInt()));
        ASSERT_TRUE(account->setUserName(dav.value("user").toString()).ok());
        ASSERT_TRUE(account->setPassword(dav.value("password").toString()).ok());
        account->setDir(folderName);
        account->setBaseURL(QStringLiteral("https://files.example.com/shots"));
        account->setIsNull(false);
    });
    expectCaptureUploaded(QStringLiteral("webdav"), QStringLiteral("https://files.example.com/shots"));
}

TEST_F(SmokeServerTest, WithAnSFTPAccountAsDefaultACaptureIsUploadedAndTheHostKeyRecorded)
{
    const QJsonObject sftp = server("sftp");
    if (!sftp.contains("port"))
        GTEST_SKIP() << "the SFTP server is not running";
    const QString target = makeFolder(sftp.value("home").toString());
    writeSettings(1, [&](TRSettingsManager& settings) {
        auto account = settings.accounts()->sftp();
        ASSERT_TRUE(account->setHost(QStringLiteral("127.0.0.1")).ok());
        account->setPort(quint64(sftp.value("port").toInt()));
        ASSERT_TRUE(account->setUserName(sftp.value("user").toString()).ok());
        ASSERT_TRUE(account->setPassword(sftp.value("password").toString()).ok());
        account->setDir(target);
        account->setBaseURL(QStringLiteral("https://sftp.example.com/u/"));
        account->setIsNull(false);
    });
    expectCaptureUploaded(QStringLiteral("sftp"), QStringLiteral("https://sftp.example.com/u"));
    // The first contact recorded the server's key in the settings folder, readable by the user alone.
    QFile known(TRFolders::settingsDir() + QStringLiteral("/sftp_known_hosts.json"));
    ASSERT_TRUE(known.open(QIODevice::ReadOnly)) << known.fileName().toStdString();
    EXPECT_TRUE(known.readAll().contains(sftp.value("hostKey").toString().toUtf8()));
    EXPECT_EQ(known.permissions() & 0x0077, 0);
}

// An upload still waiting for its server when the user quits ends with the program: its session's
// thread is cancelled and joined while the log and settings it uses are still there (left to an
// event loop that no longer ran, it went on into the program's teardown), and the quit does not
// wait for the server to answer.
TEST_F(SmokeServerTest, QuittingWhileAnFTPUploadWaitsForItsServerEndsTheUploadAndThenTheProgramCleanly)
{
    // Takes the connection and never greets: the FTP session waits on its thread.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    writeSettings(2, [&](TRSettingsManager& settings) {
        auto account = settings.accounts()->ftp();
        ASSERT_TRUE(account->setHost(QStringLiteral("127.0.0.1")).ok());
        account->setPort(silent.serverPort());
        ASSERT_TRUE(account->setUserName(QStringLiteral("user")).ok());
        ASSERT_TRUE(account->setPassword(QStringLiteral("quit-while-waiting")).ok());
        account->setBaseURL(QStringLiteral("https://ftp.example.com/shots"));
        account->setIsNull(false);
    });
    const QString output = home + QStringLiteral("/program-output");
    program.setOutputFile(output);
    startInTray();
    ASSERT_TRUE(TavrilenProgram::pressKeys("ctrl+alt+6"));
    ASSERT_TRUE(waitUntil([&silent] { return silent.hasPendingConnections(); }, 20000))
        << "the capture's upload never reached the server; errors: " << errors().toStdString();
    EXPECT_TRUE(program.quitFromMenu()) << "the program did not end by itself with status 0";
    QFile printed(output);
    ASSERT_TRUE(printed.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(printed.readAll());
    for (const QString& fault : {QStringLiteral("Sanitizer"), QStringLiteral("malloc"), QStringLiteral("free()"),
                                 QStringLiteral("terminate called"), QStringLiteral("Dead object")})
        EXPECT_FALSE(text.contains(fault)) << text.toStdString();
}

} // namespace

namespace {

class SmokeAnalyticsTest : public SmokeTest {
protected:
    void SetUp() override
    {
        SmokeTest::SetUp();
        ASSERT_TRUE(collector.isRunning());
        collector.on("POST", "/collect", [](const tavrilen::test::HttpsFakeRequest&) {
            tavrilen::test::HttpsFakeReply reply;
            reply.contentType = "text/plain";
            return reply;
        });
        program.setExtraEnvironment({"TAVRILEN_ENDPOINTS="
                                     + tavrilen::test::HttpsFake::writeEndpointsFile(
                                         home + "/endpoints", {{"analytics.collect", collector.url("/collect")}})});
    }
    // The events the collector got, as "category/action/label", in order.
    QStringList events() const
    {
        QStringList events;
        for (const auto& request : collector.requests())
            if (request.params.value("t") == "event")
                events << request.params.value("ec") + "/" + request.params.value("ea") + "/"
                              + request.params.value("el");
        return events;
    }
    int pageViews() const
    {
        int count = 0;
        for (const auto& request : collector.requests())
            count += request.params.value("t") == "pageview";
        return count;
    }

    tavrilen::test::HttpsFake collector;
};

TEST_F(SmokeAnalyticsTest, TheDailyReportGoesOutOneEventAtATimeAndWhatIsLeftAtQuitIsSentOnceByTheNextRun)
{
    {
        TRUserDefaults defaults(TRFolders::defaultsFile());
        defaults.setValue("analytics property id", "UA-SMOKE-1");
        ASSERT_TRUE(defaults.sync());
    }
    startInTray();
    // The first flush, 4 seconds in: a page view, the installation, and the day's preferences, one
    // a second.
    ASSERT_TRUE(waitUntil([&] { return events().size() >= 2; }, 20000)) << events().join('\n').toStdString();
    EXPECT_EQ(events().first(), "application/install/nop");
    EXPECT_EQ(events().at(1), "preferences_general/after_screenshot/open_tavrilen_editor");
    EXPECT_EQ(pageViews(), 1);
    const auto first = collector.requests().first();
    EXPECT_FALSE(first.params.value("cid").isEmpty());
    EXPECT_EQ(first.params.value("v"), "1");
    EXPECT_EQ(first.params.value("tid"), "UA-SMOKE-1");
    EXPECT_TRUE(program.quitFromMenu());
    const QStringList beforeQuit = events();
    ASSERT_LT(beforeQuit.size(), 20) << "every event went out before the quit: nothing is left to keep";

    // The rest is sent by the next run, each event once, then this run's start; the day's report
    // is not made again.
    startInTray();
    ASSERT_TRUE(waitUntil([&] { return events().size() >= 21; }, 60000)) << events().join('\n').toStdString();
    EXPECT_TRUE(waitUntil([&] { return events().size() > 21; }, 3000) == false) << events().join('\n').toStdString();
    const QStringList all = events();
    EXPECT_EQ(QSet<QString>(all.begin(), all.end()).size(), all.size()) << all.join('\n').toStdString();
    EXPECT_EQ(all.at(all.size() - 2), "preferences_account/default_service/tavrilen");
    EXPECT_EQ(all.last(), "application/run/nop");
    EXPECT_EQ(pageViews(), 1); // at most one every three hours
    EXPECT_TRUE(program.quitFromMenu());
}

TEST_F(SmokeAnalyticsTest, WithoutAnAnalyticsPropertyNothingIsSent)
{
    startInTray();
    tavrilen::test::runEventsFor(6000); // past the first flush, when the day's report would go
    EXPECT_EQ(collector.requestCount(), 0);
    EXPECT_TRUE(program.quitFromMenu());
    EXPECT_FALSE(TRUserDefaults(TRFolders::defaultsFile()).contains("saved_events"));
}

} // namespace

TEST_F(SmokeServerTest, MakingSFTPTheDefaultInThePreferencesSendsTheNextHandedFileThere)
{
    const QJsonObject sftp = server("sftp");
    if (!sftp.contains("port"))
        GTEST_SKIP() << "the SFTP server is not running";
    const QString target = makeFolder(sftp.value("home").toString());
    // SFTP is set up, but the maker's cloud is the default.
    writeSettings(0, [&](TRSettingsManager& settings) {
        auto account = settings.accounts()->sftp();
        ASSERT_TRUE(account->setHost(QStringLiteral("127.0.0.1")).ok());
        account->setPort(quint64(sftp.value("port").toInt()));
        ASSERT_TRUE(account->setUserName(sftp.value("user").toString()).ok());
        ASSERT_TRUE(account->setPassword(sftp.value("password").toString()).ok());
        account->setDir(target);
        account->setBaseURL(QStringLiteral("https://sftp.example.com/u/"));
        account->setIsNull(false);
    });
    startInTray();
    ASSERT_TRUE(program.clickMenuItem("Preferences…"));
    const auto window = program.waitForWindow("Tavrilen | General");
    ASSERT_TRUE(window.has_value());
    const auto click = [&](const QPoint& point) {
        return QProcess::execute("xdotool", {"mousemove", "--window", window->id, QString::number(point.x()),
                                             QString::number(point.y()), "sleep", "0.2", "click", "1"})
               == 0;
    };
    // The Account button (sixth of the toolbar's seven), then the SFTP row (third from the top
    // of the service column under the toolbar), then the frame's "Make default" at its top right.
    ASSERT_TRUE(click(QPoint(8 + 5 * 74 + 36, 32)));
    ASSERT_TRUE(program.waitForWindow("Tavrilen | Account").has_value());
    tavrilen::test::runEventsFor(500);
    ASSERT_TRUE(click(QPoint(59, 64 + 2 * 37 + 18)));
    tavrilen::test::runEventsFor(500);
    ASSERT_TRUE(click(QPoint(118 + 414 - 13 - 30, 64 + 30)));
    const QRegularExpression sftpDefault("\"Default upload service\"\\s*:\\s*1\\b");
    ASSERT_TRUE(
        waitUntil([&] { return readAll(TRFolders::settingsDir() + "/settings.json").contains(sftpDefault); }, 10000))
        << readAll(TRFolders::settingsDir() + "/settings.json").toStdString();

    // The next file handed to the program goes to the SFTP server.
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    ASSERT_TRUE(picture.save(home + "/handed.png", "PNG"));
    EXPECT_EQ(program.runOnce({"--upload", home + "/handed.png"}), 0);
    const QStringList uploaded = TavrilenProgram::waitForFiles(folder, "*", 1, 20000);
    ASSERT_EQ(uploaded.size(), 1) << "errors: " << errors().toStdString();
    // The server makes the file before its bytes arrive.
    EXPECT_TRUE(waitUntil([&] { return QImage(uploaded[0]).size() == QSize(64, 48); }, 10000))
        << "errors: " << errors().toStdString();
    EXPECT_TRUE(program.quitFromMenu());
}
