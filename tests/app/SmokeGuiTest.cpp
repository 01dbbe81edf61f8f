// The shipped program, end to end: started from its binary, driven from outside as a user
// drives it (tray menu, hot keys, "--action", the pointer), watched from outside (files, logs,
// clipboard, windows, the notification daemon). One program start serves a group of cases.
#include "foundation/TREndpoints.h"
#include "foundation/TRFolders.h"
#include "foundation/TRLogManager.h"
#include "foundation/TRNotificationCenter.h"
#include "foundation/TRSystemScheduler.h"
#include "platform/TRSecretServiceKeychain.h"
#include "settings/TRAccountsSettingItem.h"
#include "settings/TRAdvancedSettingsItem.h"
#include "settings/TRGeneralSettingItem.h"
#include "settings/TRSettingsManager.h"
#include "settings/accounts/TRTavrilenAccount.h"
#include "support/EventWaits.h"
#include "support/FakeMakerApi.h"
#include "support/HttpsFake.h"
#include "support/KeyringControl.h"
#include "support/ProgramFixture.h"
#include "support/QtPrinters.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QStandardPaths>

#include <sys/wait.h>

#include <csignal>

namespace {

using tavrilen::test::TavrilenProgram;
using tavrilen::test::waitUntil;

const QString notAvailable = QStringLiteral("The command \"%1\" is not available in this version.");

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
        return QProcess::execute("xdotool", {"mousemove", "100", "100", "mousedown", "1", "mousemove", "200", "180",
                                             "mousemove", "300", "250", "mouseup", "1"})
               == 0;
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
    EXPECT_EQ(menuLabels(),
              (QStringList{"Capture Area", "Capture Fullscreen", "Record Video", "Open from Clipboard", "-", "Open…",
                           "-", "Tavrilen Storage", "Preferences…", "-", "Contact Support", "Quit"}));
    EXPECT_EQ(disabledMenuLabels(),
              (QStringList{"Record Video", "Open from Clipboard", "Open…", "Preferences…", "Contact Support"}));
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
    const QString opened = home + "/opened-links";
    program.setExtraEnvironment({"BROWSER=" + fakeBrowser(opened)});
    ASSERT_TRUE(TavrilenProgram::writeSettings(
        {{"General", QJsonObject{{"after screenshot", 1}}},
         {"Advanced", QJsonObject{{"Always Save", true}, {"Filename Template", "Smoke %Y"}}}}));
    startInTray();
    const QString pictures = TRFolders::defaultSaveDir();
    EXPECT_TRUE(pictures.endsWith("/Pictures/Tavrilen")) << pictures.toStdString();

    // The delayed capture counts ten seconds down: commands that capture nothing run meanwhile.
    ASSERT_EQ(program.runOnce({"--action", "Capture Fullscreen Delayed"}), 0);
    EXPECT_TRUE(saved(1, 1000).isEmpty()) << "the delayed capture did not wait";
    // Commands whose part is not built: by the menu's names and the hot keys' names alike.
    ASSERT_EQ(program.runOnce({"--action", "Record Video",
                               "--action", "Capture screencast",
                               "--action", "open from clipboard",
                               "--action", "ImageFromClipBoard",
                               "--action", "Open…",
                               "--action", "Preferences",
                               "--action", "Contact Support",
                               "--action", "Open Editor",
                               "--action", "Capture previous area with attach",
                               "--action", "Stop",
                               "--action", "No Such Command",
                               "--action", "Tavrilen Storage"}),
              0);
    for (const char* command : {"Record Video", "Open from Clipboard", "Open", "Preferences", "Contact Support",
                                "Show Image Editor", "Capture previous area with attach", "Stop"})
        EXPECT_TRUE(notices.waitFor(notAvailable.arg(command))) << command << ": " << notices.describe().toStdString();
    EXPECT_TRUE(notices.waitFor("There is no command named \"No Such Command\".")) << notices.describe().toStdString();
    // The editor's hot key, on by default.
    notices.clear();
    ASSERT_TRUE(TavrilenProgram::pressKeys("ctrl+alt+0"));
    EXPECT_TRUE(notices.waitFor(notAvailable.arg("Show Image Editor"))) << notices.describe().toStdString();
    // The maker's list of uploads, in the browser.
    ASSERT_TRUE(waitUntil([&] { return !readAll(opened).isEmpty(); }, 10000)) << "no browser was asked";
    EXPECT_EQ(readAll(opened).trimmed(), TREndpoints().url(TREndpoints::makerSite, "/list").toString());
    const QStringList delayed = saved(1, 15000);
    ASSERT_EQ(delayed.size(), 1) << "errors: " << errors().toStdString();
    EXPECT_EQ(QImage(delayed[0]).size(), screen().size());

    // An area, by the menu's name; the same area again, by the menu's and the hot key's names.
    ASSERT_EQ(program.runOnce({"--action", "Capture Area"}), 0);
    ASSERT_TRUE(waitForOverlay());
    ASSERT_TRUE(dragArea());
    ASSERT_EQ(saved(2).size(), 2) << "errors: " << errors().toStdString();
    ASSERT_EQ(program.runOnce({"--action", "Capture Previous Area"}), 0);
    ASSERT_EQ(saved(3).size(), 3) << "errors: " << errors().toStdString();
    ASSERT_EQ(program.runOnce({"--action", "Capture previous area"}), 0);
    ASSERT_EQ(saved(4).size(), 4) << "errors: " << errors().toStdString();
    // The frozen selection, whose hot key is off by default.
    ASSERT_EQ(program.runOnce({"--action", "Capture Frozen Area"}), 0);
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
    ASSERT_EQ(program.runOnce({"--action", "capture fullscreen"}), 0);
    const QStringList all = saved(6);
    ASSERT_EQ(all.size(), 6) << "errors: " << errors().toStdString();
    int screens = 0;
    for (const QString& file : all) {
        EXPECT_TRUE(QFileInfo(file).fileName().startsWith(QString("Smoke %1").arg(QDate::currentDate().year())));
        screens += QImage(file).size() == screen().size();
    }
    EXPECT_EQ(screens, 2);
    EXPECT_EQ(QImage::fromData(TavrilenProgram::clipboard("image/png"), "PNG").size(), screen().size());

    EXPECT_EQ(program.runOnce({"--action", "Quit"}), 0);
    const int status = program.waitForExit(10000);
    EXPECT_TRUE(status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST_F(SmokeTest, DamagedUserDefaultsAreKeptAsideAndTheUserIsTold)
{
    const QString path = TRFolders::defaultsFile();
    const QString folder = QFileInfo(path).absolutePath();
    ASSERT_TRUE(QDir().mkpath(folder));
    const QByteArray damaged = "[General]\nTRUE_MGUID=0b7a\nno equals sign\n";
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

TEST_F(SmokeTest, CaptureMessagesReachTheUser)
{
    startInTray();
    // A colour copied from a selection: a confirmation, not an error.
    const int errorsBefore = TavrilenProgram::log("error.log").size();
    ASSERT_TRUE(TavrilenProgram::pressKeys("ctrl+alt+5"));
    ASSERT_TRUE(waitForOverlay());
    ASSERT_EQ(QProcess::execute("xdotool", {"mousemove", "400", "300"}), 0);
    ASSERT_TRUE(TavrilenProgram::pressKeys("ctrl+c"));
    ASSERT_TRUE(notices.waitFor(" copied to clipboard")) << notices.describe().toStdString();
    const QString hex = QString::fromUtf8(TavrilenProgram::clipboard("UTF8_STRING"));
    EXPECT_TRUE(QRegularExpression("^[0-9A-F]{6}$").match(hex).hasMatch()) << hex.toStdString();
    EXPECT_TRUE(notices.contains("Color #" + hex)) << notices.describe().toStdString();
    EXPECT_TRUE(overlayGone());
    EXPECT_EQ(TavrilenProgram::log("error.log").size(), errorsBefore) << errors().toStdString();
    EXPECT_TRUE(program.quitFromMenu());

    // In a Wayland session capture refuses, and says why.
    program.setExtraEnvironment({"XDG_SESSION_TYPE=wayland", "WAYLAND_DISPLAY=wayland-smoke", "QT_QPA_PLATFORM=xcb"});
    notices.clear();
    startInTray();
    ASSERT_EQ(program.runOnce({"--action", "Capture Fullscreen"}), 0);
    ASSERT_TRUE(notices.waitFor("Screen capture does not work in a Wayland session"))
        << notices.describe().toStdString();
    notices.clear();
    ASSERT_TRUE(TavrilenProgram::pressKeys("ctrl+alt+5"));
    ASSERT_TRUE(notices.waitFor("Screen capture does not work in a Wayland session"))
        << notices.describe().toStdString();
    EXPECT_TRUE(overlayGone()) << "a selection opened over a screen that cannot be captured";
    EXPECT_TRUE(QDir(TRFolders::defaultSaveDir()).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(program.quitFromMenu());
}

TEST_F(SmokeTest, AFailedSaveAndALinkNothingOpensAreToldAndTheCaptureStaysOnTheClipboard)
{
    // No folder can be written: a file where the chosen folder should be, and one where the
    // default folder should be.
    QFile(home + "/blocker").open(QIODevice::WriteOnly);
    QDir().mkpath(QFileInfo(TRFolders::defaultSaveDir()).absolutePath());
    QFile(TRFolders::defaultSaveDir()).open(QIODevice::WriteOnly);
    program.setExtraEnvironment({"BROWSER=" + fakeBrowser(home + "/asked", false)});
    ASSERT_TRUE(
        TavrilenProgram::writeSettings({{"General", QJsonObject{{"after screenshot", 1}}},
                                        {"Advanced", QJsonObject{{"Always Save", true}}},
                                        {"Locations", QJsonObject{{"Save Directory", home + "/blocker/shots"}}}}));
    startInTray();
    ASSERT_TRUE(TavrilenProgram::pressKeys("ctrl+alt+6"));
    ASSERT_TRUE(notices.waitFor("The image was not saved")) << notices.describe().toStdString();
    EXPECT_TRUE(notices.contains("The capture is still on the clipboard.")) << notices.describe().toStdString();
    EXPECT_TRUE(notices.contains(home + "/blocker/shots")) << notices.describe().toStdString();
    EXPECT_EQ(QImage::fromData(TavrilenProgram::clipboard("image/png"), "PNG").size(), screen().size());
    EXPECT_FALSE(program.waitForWindow("Image saved", 1000).has_value());

    ASSERT_EQ(program.runOnce({"--action", "Tavrilen Storage"}), 0);
    ASSERT_TRUE(notices.waitFor("The link did not open")) << notices.describe().toStdString();
    EXPECT_TRUE(notices.contains("No program on this desktop opened "
                                 + TREndpoints().url(TREndpoints::makerSite, "/list").toString()))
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
        if (QStandardPaths::findExecutable("secret-tool").isEmpty())
            GTEST_SKIP() << "secret-tool is needed to read the keyring (tools/deps)";
        ASSERT_TRUE(tavrilen::test::unlockLoginKeyring());
        ASSERT_TRUE(server.isRunning());
        endpoints = tavrilen::test::HttpsFake::writeEndpointsFile(home + "/endpoints", api.endpoints());
        program.setExtraEnvironment({"TAVRILEN_ENDPOINTS=" + endpoints});
    }
    void TearDown() override
    {
        EXPECT_EQ(api.problems(), QStringList());
        if (settings)
            settings->accounts()->tavrilen()->clearAccount();
    }

    // Settings signed in to the maker's account, written as the preferences write them.
    void signIn(int afterShot, bool openFromClipboard)
    {
        log = std::make_unique<TRLogManager>(home + "/test-logs", clock);
        settings = std::make_unique<TRSettingsManager>(TRSettingsManager::Environment{TRFolders::settingsDir(),
                                                                                      &center,
                                                                                      log.get(),
                                                                                      nullptr,
                                                                                      [] { return QString(); },
                                                                                      {},
                                                                                      {},
                                                                                      &keychain,
                                                                                      TRFolders::defaultsFile(),
                                                                                      nullptr});
        auto account = settings->accounts()->tavrilen();
        account->setUserName("user@example.com");
        account->setEmail("user@example.com");
        account->setToken(token);
        account->setIsNull(false);
        settings->setAfterShot(std::uint8_t(afterShot));
        settings->setAfterUploadCopyLink(1);
        settings->setAfterUploadOpenBrowser(false);
        settings->advanced()->setOpenFromClipboard(openFromClipboard);
        settings->advanced()->setImageFileFormat(1);
        settings->flushSettings();
        ASSERT_TRUE(waitUntil(
            [] {
                return tavrilen::test::secretTool({"search", "--all", "service", "Tavrilen"}).contains(token);
            },
            10000))
            << "the token is not in the keyring";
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

    tavrilen::test::HttpsFake server;
    tavrilen::test::FakeMakerApi api{server, token};
    QString endpoints;
    TRSystemScheduler clock;
    TRNotificationCenter center;
    TRSecretServiceKeychain keychain;
    std::unique_ptr<TRLogManager> log;
    std::unique_ptr<TRSettingsManager> settings;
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

} // namespace
