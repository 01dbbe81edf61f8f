// The shipped program, end to end: started from its binary, driven from outside.
#include "foundation/TRFolders.h"
#include "foundation/TRLogManager.h"
#include "foundation/TRNotificationCenter.h"
#include "foundation/TRSystemScheduler.h"
#include "platform/TRSecretServiceKeychain.h"
#include "settings/TRSettingsManager.h"
#include "support/EventWaits.h"
#include "support/KeyringControl.h"
#include "support/ProgramFixture.h"
#include "support/QtPrinters.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QJsonDocument>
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

TEST_F(SmokeTest, WithAWebDAVAccountAsDefaultACaptureIsUploadedToTheServer)
{
    // The WebDAV server of the test servers (tools/servers), when they run.
    QFile description(qEnvironmentVariable("TAVRILEN_TEST_SERVERS"));
    if (!description.open(QIODevice::ReadOnly))
        GTEST_SKIP() << "no test servers (run through ctest)";
    const QJsonObject dav = QJsonDocument::fromJson(description.readAll()).object().value("webdav").toObject();
    if (!dav.contains("port"))
        GTEST_SKIP() << "the WebDAV server is not running";
    const QString folderName = QStringLiteral("smoke-%1").arg(QCoreApplication::applicationPid());
    const QString folder = dav.value("root").toString() + QLatin1Char('/') + folderName;
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile::setPermissions(folder, QFileDevice::Permissions(0x7777));

    // The account as the preferences store it: the password in the real keyring.
    ASSERT_TRUE(tavrilen::test::unlockLoginKeyring());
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
        auto account = settings.accounts()->webDAV();
        ASSERT_TRUE(account->setHost(QStringLiteral("http://127.0.0.1") + dav.value("digest").toString()).ok());
        account->setPort(quint64(dav.value("port").toInt()));
        ASSERT_TRUE(account->setUserName(dav.value("user").toString()).ok());
        ASSERT_TRUE(account->setPassword(dav.value("password").toString()).ok());
        account->setDir(folderName);
        account->setBaseURL(QStringLiteral("https://files.example.com/shots"));
        account->setIsNull(false);
        settings.setDefaultUploadService(3);
        settings.setAfterShot(2);
        settings.setAfterUploadCopyLink(1);
        settings.setAfterUploadOpenBrowser(false);
        settings.setShortLinks(false);
        settings.flushSettings();
    }
    startInTray();
    ASSERT_TRUE(TavrilenProgram::pressKeys("ctrl+alt+6"));
    const QStringList uploaded = TavrilenProgram::waitForFiles(folder, "*", 1, 20000);
    ASSERT_EQ(uploaded.size(), 1) << "errors: " << TavrilenProgram::logNames("error.log").join(", ").toStdString()
                                  << "; activity: "
                                  << TavrilenProgram::logNames("activity.log").join(", ").toStdString();
    EXPECT_EQ(QImage(uploaded[0]).size(), QGuiApplication::primaryScreen()->size());
    const QString link = QStringLiteral("https://files.example.com/shots/") + QFileInfo(uploaded[0]).fileName();
    EXPECT_TRUE(
        tavrilen::test::waitUntil([&] { return TavrilenProgram::clipboard("text/plain") == link.toUtf8(); }, 10000))
        << TavrilenProgram::clipboard("text/plain").toStdString();
    EXPECT_TRUE(program.quitFromMenu());
    QDir(folder).removeRecursively();
}

} // namespace
