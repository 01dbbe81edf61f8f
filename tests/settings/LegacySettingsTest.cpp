/*
 * Checks what a settings manager takes over from an earlier installation: the line-based
 * settings.cfg, the user defaults and secrets in the keychain. A test first puts the old data in
 * place and then builds a manager, whose constructor does the import and saves settings.json. The
 * results are read back through the manager, the files, the fake keychain, the console and the
 * log. The old file leaves its place only once the new one is saved, and an unreadable one is kept
 * under another name. Without an old file, the S3 account can be rebuilt from the user defaults.
 */
#include "SettingsConsoleCapture.h"
#include "foundation/TRFolders.h"
#include "foundation/TRLogManager.h"
#include "foundation/TRNotificationCenter.h"
#include "foundation/TRUserDefaults.h"
#include "platform/TRLoginItem.h"
#include "settings/TRSettingsManager.h"
#include "support/FakeKeychain.h"
#include "support/ManualScheduler.h"
#include "support/QtPrinters.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>

namespace {

using tavrilen::test::FakeKeychain;

// The path starts from this source file, so the source tree must be present when the test runs.
QString legacyFixture(const QString& name)
{
    return QFileInfo(QStringLiteral(__FILE__)).absolutePath() + QStringLiteral("/../fixtures/settings/legacy/") + name;
}

// A file that cannot be opened gives the same empty result as an empty file, so existence has to
// be checked separately where it matters.
QByteArray legacyRead(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class LegacySettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The home is replaced before TRFolders is asked for any path.
        home = tavrilen::test::useFreshHome();
        settingsDir = TRFolders::settingsDir();
        // placeLegacy writes into this folder before there is a manager, and QFile does not create
        // missing folders.
        ASSERT_TRUE(QDir().mkpath(settingsDir));
        log = std::make_unique<TRLogManager>(home + QStringLiteral("/logs"), scheduler);
        loginItem = std::make_unique<TRLoginItem>(TRFolders::autostartFile(), QStringLiteral("/usr/bin/tavrilen"));
    }

    // Each call stands for one start of the program. Managers built in the same test share the
    // folder, log and keychain, so a second one finds what the first left behind. The fixture's
    // members are lent by pointer and must outlive the manager.
    std::unique_ptr<TRSettingsManager> makeManager()
    {
        return std::make_unique<TRSettingsManager>(TRSettingsManager::Environment{settingsDir,
                                                                                  &center,
                                                                                  log.get(),
                                                                                  loginItem.get(),
                                                                                  {},
                                                                                  {},
                                                                                  {},
                                                                                  &keychain,
                                                                                  TRFolders::defaultsFile(),
                                                                                  nullptr});
    }

    QString cfgPath() const { return settingsDir + QStringLiteral("/settings.cfg"); }
    QString jsonPath() const { return settingsDir + QStringLiteral("/settings.json"); }

    // The file is closed on return, so its bytes are on disk before a manager looks for them.
    void placeLegacy(const QByteArray& bytes)
    {
        QFile file(cfgPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QString home;
    QString settingsDir;
    tavrilen::test::ManualScheduler scheduler;
    std::unique_ptr<TRLogManager> log;
    std::unique_ptr<TRLoginItem> loginItem;
    TRNotificationCenter center;
    FakeKeychain keychain;
};

TEST_F(LegacySettingsTest, EveryLineFormMigratesAndTheFileGoesOnlyOnceSaved)
{
    placeLegacy(legacyRead(legacyFixture(QStringLiteral("settings.cfg"))));
    {
        // The inner scope ends this object before the manager is built, which is given the same
        // defaults file by its path.
        TRUserDefaults defaults(TRFolders::defaultsFile());
        // Marks the cropped-screen hotkey as deleted. The import must still take over its key from
        // settings.cfg and only make it inactive.
        defaults.setValue(QStringLiteral("deleted_hotkeys"),
                          QVariantMap{{QStringLiteral("TRHotkeyCroppedScreen"), true}});
        defaults.setValue(QStringLiteral("user email"), QStringLiteral("ann@example.test"));
        defaults.setValue(QStringLiteral("VRISettingsMicUniqueID"), QStringLiteral("mic-1"));
        defaults.setValue(QStringLiteral("VRISettingsSecAudioUniqueID"), QStringLiteral("mic-2"));
        defaults.setValue(QStringLiteral("VRISettingsWebUniqueID"), QStringLiteral("cam-1"));
        defaults.setValue(QStringLiteral("VRIVideoQualityUIDKeyID"), QStringLiteral("High"));
        defaults.setValue(QStringLiteral("VRIFullScreenSettingsWindowKeyForRect"),
                          QStringLiteral("{{1, 2}, {300, 200}}"));
        defaults.setValue(QStringLiteral("Recording Window rect"), QStringLiteral("{{10.5, 20}, {640, 480}}"));
    }
    // The FTP password was filed in the keyring by the older version.
    keychain.internet[FakeKeychain::idOf({QStringLiteral("ftp.example.test"), QStringLiteral("ann"),
                                          QStringLiteral("/up"), 21, TRKeychain::protocolFTP})]
        = QStringLiteral("ftp-pw");

    // The import runs inside the manager's constructor, so the capture must exist before it, or
    // the messages checked below would be missed.
    SettingsConsoleCapture console;
    auto m = makeManager();

    // Nothing is flushed here: the new file must be saved and the old one gone by the time the
    // constructor returns.
    EXPECT_FALSE(QFileInfo::exists(cfgPath()));
    ASSERT_TRUE(QFileInfo::exists(jsonPath()));

    EXPECT_EQ(m->saveDir(), QStringLiteral("/home/ann/Shots"));
    const auto accounts = m->accounts();
    EXPECT_EQ(accounts->tavrilen()->userName(), QStringLiteral("ann"));
    EXPECT_EQ(accounts->tavrilen()->avatarURL(), QStringLiteral("https://example.test/ann.png"));
    EXPECT_EQ(accounts->tavrilen()->email(), QStringLiteral("ann@example.test"));
    EXPECT_EQ(m->externalEditorBundleName(), QStringLiteral("/usr/share/applications/gimp.desktop"));

    EXPECT_EQ(m->hotkeyCroppedScreen()->code(), 23);
    EXPECT_EQ(m->hotkeyCroppedScreen()->mask(), 1572864u);
    EXPECT_EQ(m->hotkeyCroppedScreen()->characters(), QStringLiteral("5"));
    EXPECT_FALSE(m->hotkeyCroppedScreen()->isActive()) << "listed in deleted_hotkeys";
    // 1179648 is 0x120000, command plus shift, while the 1572864 above is 0x180000, command plus
    // option.
    EXPECT_EQ(m->hotkeyAllScreens()->mask(), 1179648u);
    EXPECT_EQ(m->hotkeyAllScreens()->characters(), QStringLiteral("6"));
    EXPECT_TRUE(m->hotkeyAllScreens()->isActive());
    EXPECT_EQ(m->hotkeyCropAndUpload()->mask(), 1572864u) << "a value of two parts is skipped";
    // 65565 is 0x1001D, and its low 16 bits are 0x1D, or 29.
    EXPECT_EQ(m->hotkeyShowTavrilen()->code(), 29) << "the low 16 bits of 65565";
    EXPECT_EQ(m->hotkeyShowTavrilen()->characters(), QStringLiteral("A"));

    // The two upload service settings are separate, so the import must keep 2 and 5 apart.
    EXPECT_EQ(accounts->uploadService()->value(), 2);
    EXPECT_EQ(m->defaultUploadService(), 5);
    EXPECT_EQ(accounts->ftp()->host(), QStringLiteral("ftp.example.test"));
    EXPECT_EQ(accounts->ftp()->port(), 21u);
    EXPECT_TRUE(accounts->ftp()->isAnonymous());
    // The fake keychain files this password under host, user, path, port and protocol. It is found
    // only if the import filled in those parts just as they were stored above.
    EXPECT_EQ(accounts->ftp()->password(), QStringLiteral("ftp-pw"));
    // The host was refused with the "Wrong host" message checked further down, and without one the
    // account counts as null.
    EXPECT_TRUE(accounts->sftp()->isNull()) << "no host";
    EXPECT_EQ(accounts->webDAV()->baseURL(), QStringLiteral("https://example.test/dav"));
    EXPECT_EQ(accounts->s3()->bucket(), QStringLiteral("shots"));
    EXPECT_EQ(accounts->dropbox()->token(), QStringLiteral("sl.legacy-token"));
    EXPECT_EQ(accounts->dropbox()->dir(), QStringLiteral("/"));
    EXPECT_EQ(accounts->boxCom()->dir(), QStringLiteral("0"));
    EXPECT_EQ(accounts->boxCom()->expires(), 3600u);
    EXPECT_EQ(accounts->evernote()->displayName(), QStringLiteral("Ann"));
    EXPECT_FALSE(accounts->evernote()->notebook());
    EXPECT_EQ(accounts->cloudApp()->userName(), QStringLiteral("ann@example.test"));
    EXPECT_TRUE(accounts->googleDrive()->isNull());
    EXPECT_EQ(accounts->getiCloudDrivePath(), QStringLiteral("Shots"));

    EXPECT_EQ(m->afterShot(), 2);
    EXPECT_EQ(m->afterUploadCopyLink(), 3);
    EXPECT_FALSE(m->afterUploadOpenBrowser());
    EXPECT_FALSE(m->afterUploadOpenInSlack());
    // The last line for a key decides, and the word yes does not count as true here.
    EXPECT_FALSE(m->shortLinks()) << "Short Links::yes comes last";
    EXPECT_FALSE(m->realTimeCrop());
    EXPECT_TRUE(m->advanced()->alwaysSave());
    EXPECT_FALSE(m->soundEffects());
    EXPECT_EQ(m->advanced()->filenameTemplate(), QStringLiteral("Shot %Y"));
    EXPECT_EQ(m->systemAndApp()->ratedVersion(), QStringLiteral("3.4.1"));
    EXPECT_EQ(m->advanced()->jpegQuality(), 80u);
    EXPECT_TRUE(m->advanced()->shrinkRetina());
    EXPECT_EQ(m->advanced()->getClipboardCopyFlags(), 3);
    EXPECT_EQ(m->advanced()->getDragAndDropCopyFlags(), 5);
    EXPECT_EQ(m->advanced()->imageFileFormat(), 0);
    // The 9 in the file lies outside 0 to 4, so it is refused and the count stays at 0.
    EXPECT_EQ(m->systemAndApp()->launchCount(), 0u);
    // Only the setting is taken over. The import must not write an autostart entry as a side
    // effect.
    EXPECT_TRUE(m->startAtLaunch());
    EXPECT_FALSE(QFileInfo::exists(TRFolders::autostartFile())) << "the autostart entry is left alone";
    EXPECT_EQ(m->general()->slackTeamID(), QStringLiteral("T2"));
    EXPECT_FALSE(m->appearanceShowMagni());
    EXPECT_FALSE(m->appearanceShowTooltipsAtEditor());
    EXPECT_TRUE(m->appearanceShowAnimationProgress());
    EXPECT_TRUE(m->appearance()->simpleShareWindow());
    EXPECT_FALSE(m->appearanceShowTip());
    EXPECT_FALSE(m->appearanceHighlight());
    EXPECT_FALSE(m->appearanceWindowShadow());
    EXPECT_EQ(m->btnEditorPrimitive(), QStringLiteral("btnEditor_oval"));
    EXPECT_EQ(m->imageEditor()->drawingType(), QStringLiteral("Dashed"));
    // rgb() reports the colour as opaque, so only red, green and blue are compared.
    EXPECT_EQ(m->btnEditorColor().rgb(), QColor(0, 255, 128).rgb());
    EXPECT_FALSE(m->btnEditorShadow());
    EXPECT_EQ(m->sldrEditorWidth(), 4.5);

    EXPECT_EQ(m->video()->audioInput1(), QStringLiteral("mic-1"));
    EXPECT_EQ(m->video()->audioInput2(), QStringLiteral("mic-2"));
    EXPECT_EQ(m->video()->webCam(), QStringLiteral("cam-1"));
    EXPECT_EQ(m->video()->quality(), QStringLiteral("High"));
    // The old text holds the origin first and then the size, so {{1, 2}, {300, 200}} becomes x 1,
    // y 2, width 300 and height 200.
    EXPECT_EQ(m->video()->fullscreenSettingsWindowRect(), QRectF(1, 2, 300, 200));
    EXPECT_EQ(m->video()->recordingWindowRect(), QRectF(10.5, 20, 640, 480));

    const QStringList lines = console.lines();
    // QStringList::contains compares whole lines, so a change in the wording of a message fails
    // here.
    for (const char* expected : {"Unknown setting: Mystery Key", "Wrong value 9 for key Launch Count",
                                 "Forbidden value btnEditor_star for key Primitive",
                                 "Wrong host: Host in legacy settings file is wrong (SFTP Credentials)"})
        EXPECT_TRUE(lines.contains(QString::fromUtf8(expected))) << expected << "\n" << lines.join('\n').toStdString();
    // These names must be passed over in silence, unlike Mystery Key, which is reported as
    // unknown.
    for (const QString& line : lines)
        EXPECT_FALSE(line.contains(QStringLiteral("TRHotkeyFoo")) || line.contains(QStringLiteral("GoogleDrive")))
            << line.toStdString();
    // What the import refused is in the activity log as well.
    QStringList activities;
    for (const auto& entry : log->activityLog())
        activities << entry.toObject().value(QStringLiteral("Name")).toString();
    for (const char* expected :
         {"Setting \"Launch Count\" kept its value and refused 9: it is outside 0 to 4",
          "Setting \"Primitive\" kept its value and refused \"btnEditor_star\": it is not one of btnEditor_arrow, "
          "btnEditor_rect, btnEditor_line, btnEditor_oval, btnEditor_pencil, btnEditor_text, btnEditor_bubble, "
          "btnEditor_blur"})
        EXPECT_TRUE(activities.contains(QString::fromUtf8(expected))) << expected << "\n"
                                                                      << activities.join('\n').toStdString();

    // The secret went to the keyring; the new file holds none.
    EXPECT_EQ(keychain.generic.at({QStringLiteral("Tavrilen+Dropbox"), QStringLiteral("access token")}),
              QStringLiteral("sl.legacy-token"));
    // The raw bytes are searched, so a secret under any key of the new file would be found.
    const QByteArray saved = legacyRead(jsonPath());
    EXPECT_FALSE(saved.contains("sl.legacy-token"));
    EXPECT_FALSE(saved.contains("ftp-pw"));
    // A missing section gives an undefined value, which makes the comparison fail without a crash.
    const QJsonObject json = QJsonDocument::fromJson(saved).object();
    EXPECT_EQ(json.value(QStringLiteral("General"))[QStringLiteral("after screenshot")], 2);
    EXPECT_EQ(json.value(QStringLiteral(
                  "Accounts"))[QStringLiteral("FTP")][QStringLiteral("Credentials")][QStringLiteral("Host")],
              QStringLiteral("ftp.example.test"));
}

TEST_F(LegacySettingsTest, TheOldFileStaysWhenTheNewOneCannotBeSaved)
{
    placeLegacy("AfterShot::3\n");
    // Writing past the file size limit raises SIGXFSZ, which ends the process by default. With the
    // signal ignored, the write fails with an error that the manager can handle.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit tight = saved;
    // With 64 bytes allowed, the new settings file cannot be written in full, while reading the
    // old one still works. Only the soft limit is lowered, because a process without privileges
    // could not raise the hard limit again.
    tight.rlim_cur = 64;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tight), 0);
    auto manager = makeManager();
    // The limit holds for the whole process, including the log files and the test's own output, so
    // it is lifted as soon as the constructor has returned.
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &saved), 0);

    // The imported value counts for this run even though it could not be saved.
    EXPECT_EQ(manager->afterShot(), 3);
    EXPECT_EQ(legacyRead(cfgPath()), QByteArray("AfterShot::3\n"));
    // The failed attempt must not leave a partial settings.json either.
    EXPECT_FALSE(QFileInfo::exists(jsonPath()));
    // Stops the test here if the log is empty, before its first entry is read.
    ASSERT_FALSE(log->errorLog().isEmpty());
    EXPECT_EQ(log->errorLog().at(0)[QStringLiteral("Name")].toString(), QStringLiteral("Settings not saved"));

    // The next start imports it again and then removes it.
    manager.reset();
    // The limit is gone, so this start can save and may then remove the old file. That afterShot
    // is 3 again shows that the failed start lost nothing.
    manager = makeManager();
    EXPECT_EQ(manager->afterShot(), 3);
    EXPECT_FALSE(QFileInfo::exists(cfgPath()));
}

TEST_F(LegacySettingsTest, AnUnreadableFileIsKeptAsideAndTheUserDefaultsStillCount)
{
    // The bytes 0xFF and 0xFE never occur in UTF-8. The first line is readable by itself, so an
    // afterShot of 0 instead of 2 shows that the file is refused as a whole.
    const QByteArray bytes = QByteArray("AfterShot::2\n") + QByteArray("\xff\xfe") + QByteArray(" not UTF-8\n");
    placeLegacy(bytes);
    // The temporary object ends with this statement, before the manager is built.
    TRUserDefaults(TRFolders::defaultsFile())
        .setValue(QStringLiteral("VRISettingsMicUniqueID"), QStringLiteral("mic-9"));

    auto manager = makeManager();
    EXPECT_EQ(manager->afterShot(), 0) << "nothing of an unreadable file is imported";
    EXPECT_EQ(manager->video()->audioInput1(), QStringLiteral("mic-9"));
    EXPECT_TRUE(QFileInfo::exists(jsonPath()));
    EXPECT_FALSE(QFileInfo::exists(cfgPath()));
    // The end of the name varies, so the file is found by pattern. There must be exactly one,
    // holding the original bytes unchanged.
    const QStringList aside = QDir(settingsDir).entryList({QStringLiteral("settings.cfg.bad-*")}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(legacyRead(settingsDir + QLatin1Char('/') + aside.first()), bytes);
    ASSERT_FALSE(log->errorLog().isEmpty());
    const QJsonObject entry = log->errorLog().at(0).toObject();
    EXPECT_EQ(entry[QStringLiteral("Name")].toString(), QStringLiteral("Old settings file unreadable"));
    // The log entry must give the name under which the file was kept.
    EXPECT_TRUE(entry[QStringLiteral("Reason")].toString().contains(aside.first()));
}

TEST_F(LegacySettingsTest, AFirstInstallationRebuildsTheS3AccountFromTheUserDefaults)
{
    {
        // No settings.cfg is placed in this test, so these defaults are the only source for the
        // account's plain settings.
        TRUserDefaults defaults(TRFolders::defaultsFile());
        defaults.setValue(QStringLiteral("AK"), QStringLiteral("AKIA9"));
        defaults.setValue(QStringLiteral("SV"), 1);
        defaults.setValue(QStringLiteral("US"), false);
        defaults.setValue(QStringLiteral("BR"), QStringLiteral("eu-west-1"));
        defaults.setValue(QStringLiteral("BN"), QStringLiteral("shots"));
        defaults.setValue(QStringLiteral("PS"), QStringLiteral("/in"));
        defaults.setValue(QStringLiteral("BU"), QStringLiteral("https://shots.example.test"));
        // A value of 0 would read as false, so this shows that the key's presence is tested and
        // not its value.
        defaults.setValue(QStringLiteral("AWSSAVED"), QStringLiteral("0")); // present is enough
    }
    // The secret is not among the defaults. It is filed under the access key AKIA9, so the import
    // must know that key before it can look up the secret.
    keychain.generic[{QStringLiteral("Tavrilen+AWS S3"), QStringLiteral("AKIA9")}] = QStringLiteral("wJal");

    auto manager = makeManager();
    const auto s3 = manager->accounts()->s3();
    // The rebuild also makes S3, service 4, the default upload service. The next test, where
    // nothing is rebuilt, expects 0.
    EXPECT_EQ(manager->defaultUploadService(), 4);
    EXPECT_FALSE(s3->isNull());
    EXPECT_EQ(s3->accessKey(), QStringLiteral("AKIA9"));
    EXPECT_EQ(s3->secretKey(), QStringLiteral("wJal"));
    EXPECT_EQ(s3->signatureVersion(), TRS3Account::SignatureV2);
    EXPECT_FALSE(s3->useSSL());
    EXPECT_EQ(s3->bucketRegion(), QStringLiteral("eu-west-1"));
    EXPECT_EQ(s3->bucket(), QStringLiteral("shots"));
    EXPECT_EQ(s3->dir(), QStringLiteral("/in"));
    EXPECT_EQ(s3->baseURL(), QStringLiteral("https://shots.example.test"));
    EXPECT_TRUE(manager->isServiceConfigured(4));
    EXPECT_FALSE(legacyRead(jsonPath()).contains("wJal"));
}

TEST_F(LegacySettingsTest, AFirstInstallationWithoutTheS3CopyKeepsTheDefaults)
{
    // AWSSAVED is absent here, and a leftover access key alone must not start the rebuild.
    TRUserDefaults(TRFolders::defaultsFile()).setValue(QStringLiteral("AK"), QStringLiteral("AKIA9"));
    auto manager = makeManager();
    EXPECT_EQ(manager->defaultUploadService(), 0);
    EXPECT_TRUE(manager->accounts()->s3()->isNull());
}

TEST(LegacyUserDefaults, SlashesAreKeptInKeyNames)
{
    const QString path = tavrilen::test::useFreshHome() + QStringLiteral("/defaults.conf");
    {
        // A store that takes the slash as a group separator, as QSettings does, would file the
        // first name as Pause inside a group Record. Both names are set to show that they stay two
        // independent keys.
        TRUserDefaults defaults(path);
        defaults.setValue(QStringLiteral("Record/Pause"), 1);
        defaults.setValue(QStringLiteral("Record"), 2);
        // The sync and the end of the scope make the second object read the values back from the
        // file.
        ASSERT_TRUE(defaults.sync());
    }
    TRUserDefaults defaults(path);
    EXPECT_EQ(defaults.value(QStringLiteral("Record/Pause")).toInt(), 1);
    EXPECT_EQ(defaults.value(QStringLiteral("Record")).toInt(), 2);
    // Removing the longer name must leave the key Record in place.
    defaults.remove(QStringLiteral("Record/Pause"));
    EXPECT_FALSE(defaults.contains(QStringLiteral("Record/Pause")));
    EXPECT_TRUE(defaults.contains(QStringLiteral("Record")));
}

} // namespace
