#include "SettingsConsoleCapture.h"
#include "foundation/TRFolders.h"
#include "foundation/TRLogManager.h"
#include "foundation/TRNotificationCenter.h"
#include "foundation/TRUserAlerts.h"
#include "platform/TRLoginItem.h"
#include "settings/TRDropboxSignIn.h"
#include "settings/TRGoogleDriveAuth.h"
#include "settings/TRSettingsManager.h"
#include "support/FakeKeychain.h"
#include "support/EventWaits.h"
#include "support/ManualScheduler.h"
#include "support/QtPrinters.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <map>
#include <thread>

namespace {

const QString managerEditor = QStringLiteral("/usr/share/applications/org.example.Viewer.desktop");

QString managerFixture(const QString& name)
{
    return QFileInfo(QStringLiteral(__FILE__)).absolutePath() + QStringLiteral("/../fixtures/settings/") + name;
}

QByteArray managerRead(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every difference between two JSON values, as key paths.
void managerDiff(const QJsonValue& expected, const QJsonValue& actual, const QString& path, QStringList& out)
{
    if (expected.isObject() && actual.isObject()) {
        const QJsonObject e = expected.toObject();
        const QJsonObject a = actual.toObject();
        for (auto it = e.begin(); it != e.end(); ++it) {
            if (!a.contains(it.key()))
                out << path + "/" + it.key() + ": missing";
            else
                managerDiff(it.value(), a.value(it.key()), path + "/" + it.key(), out);
        }
        for (auto it = a.begin(); it != a.end(); ++it)
            if (!e.contains(it.key()))
                out << path + "/" + it.key() + ": unexpected";
        return;
    }
    if (expected != actual)
        out << path + ": expected " + QJsonDocument(QJsonArray{expected}).toJson(QJsonDocument::Compact) + " got "
                   + QJsonDocument(QJsonArray{actual}).toJson(QJsonDocument::Compact);
}

class SettingsFakeDrive final : public TRGoogleDriveAuth {
public:
    bool isSignedIn() const override { return signedIn; }
    void signOut() override
    {
        signedIn = false;
        ++signOuts;
    }
    bool signedIn = false;
    int signOuts = 0;
};

class SettingsFakeDropbox final : public TRDropboxSignIn {
public:
    void unlinkAndReset() override { ++unlinks; }
    int unlinks = 0;
};

class SettingsFakeAlerts final : public TRUserAlerts {
public:
    struct Shown {
        QString title, text, path;
    };
    void showProblem(const QString& title, const QString& text, const QString& path) override
    {
        shown.push_back({title, text, path});
    }
    std::vector<Shown> shown;
};

class SettingsManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        home = tavrilen::test::useFreshHome();
        settingsDir = TRFolders::settingsDir();
        log = std::make_unique<TRLogManager>(home + QStringLiteral("/logs"), scheduler);
        loginItem = std::make_unique<TRLoginItem>(TRFolders::autostartFile(), QStringLiteral("/usr/bin/tavrilen"));
        center.addObserver(TRNotificationName::checkForShortLinks, nullptr, [this](auto&&...) { ++shortLinkPosts; });
        center.addObserver(TRNotificationName::updateUploadServices, nullptr,
                           [this](auto&&...) { ++uploadServicePosts; });
    }

    std::unique_ptr<TRSettingsManager> makeManager(const QString& folder = {})
    {
        return std::make_unique<TRSettingsManager>(TRSettingsManager::Environment{
            folder.isEmpty() ? settingsDir : folder, &center, log.get(), loginItem.get(), [] { return managerEditor; },
            [this] { return static_cast<TRGoogleDriveAuth*>(&drive); },
            [this] { return static_cast<TRDropboxSignIn*>(&dropbox); }, &keychain, TRFolders::defaultsFile(), nullptr,
            &alerts});
    }

    QString settingsFile() const { return settingsDir + QStringLiteral("/settings.json"); }
    QJsonObject savedObject() const { return QJsonDocument::fromJson(managerRead(settingsFile())).object(); }

    void placeSettingsFile(const QString& fixture)
    {
        ASSERT_TRUE(QDir().mkpath(settingsDir));
        QFile::remove(settingsFile());
        ASSERT_TRUE(QFile::copy(managerFixture(fixture), settingsFile()));
    }

    QString home;
    QString settingsDir;
    tavrilen::test::ManualScheduler scheduler;
    std::unique_ptr<TRLogManager> log;
    std::unique_ptr<TRLoginItem> loginItem;
    TRNotificationCenter center;
    SettingsFakeDrive drive;
    SettingsFakeDropbox dropbox;
    tavrilen::test::FakeKeychain keychain;
    SettingsFakeAlerts alerts;
    int shortLinkPosts = 0;
    int uploadServicePosts = 0;
};

TEST_F(SettingsManagerTest, FirstStartWritesEveryDefault)
{
    auto manager = makeManager();
    EXPECT_TRUE(QFileInfo(settingsDir).isDir());
    EXPECT_TRUE(QFileInfo(home + "/Pictures/Tavrilen").isDir());
    struct stat info { };
    ASSERT_EQ(::stat(QFile::encodeName(settingsFile()).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);

    QByteArray golden = managerRead(managerFixture(QStringLiteral("first-install.json")));
    golden.replace("@HOME@", home.toUtf8());
    golden.replace("@VERSION@", TRSystemAndAppSettingItem::runningVersion().toUtf8());
    golden.replace("@EDITOR@", managerEditor.toUtf8());
    QJsonObject expected = QJsonDocument::fromJson(golden).object();
    ASSERT_FALSE(expected.isEmpty());
    // Font files are found where the program is installed, if it is.
    QJsonObject fonts = expected.value(QStringLiteral("Fonts")).toObject();
    if (const auto path = TRFontsSettingsItem::bundledFontPath(QStringLiteral("DroidSans-Bold")))
        fonts.insert(QStringLiteral("fontsPathes0"), *path);
    if (const auto path = TRFontsSettingsItem::bundledFontPath(QStringLiteral("DroidSansFallback")))
        fonts.insert(QStringLiteral("fontsPathes1"), *path);
    expected.insert(QStringLiteral("Fonts"), fonts);

    const QByteArray saved = managerRead(settingsFile());
    EXPECT_TRUE(saved.startsWith("{\n    \"")); // pretty-printed
    QStringList differences;
    managerDiff(expected, QJsonDocument::fromJson(saved).object(), QString(), differences);
    EXPECT_TRUE(differences.isEmpty()) << differences.join(QLatin1Char('\n')).toStdString();

    EXPECT_EQ(shortLinkPosts, 1);
    EXPECT_EQ(uploadServicePosts, 1);
}

TEST_F(SettingsManagerTest, SecondStartReadsBackAndAnUnchangedSaveWritesTheSameBytes)
{
    {
        auto first = makeManager();
        first->setAfterShot(2);
        first->setSaveDir(QStringLiteral("/data/shots"));
        first->hotkeyStop()->setCode(1);
        first->hotkeyStop()->setMask(TRHotkey::commandMask);
        first->hotkeyStop()->setCharacters(QStringLiteral("S"));
        first->hotkeyStop()->setIsActive(true);
        first->setBtnEditorColor(QColor(0, 128, 255));
        first->setAfterShotUploadTeamID(QStringLiteral("T42"));
        first->setDefaultUploadService(0x105); // low 8 bits: 5
        first->flushSettings();
    }
    const QByteArray written = managerRead(settingsFile());
    // A write replaces the file (a new inode): the same inode means nothing was written.
    const auto inode = [this] {
        struct stat info { };
        return ::stat(QFile::encodeName(settingsFile()).constData(), &info) == 0 ? info.st_ino : ino_t(0);
    };
    const ino_t before = inode();

    auto second = makeManager();
    EXPECT_EQ(second->afterShot(), 2);
    EXPECT_EQ(second->saveDir(), QStringLiteral("/data/shots"));
    EXPECT_EQ(second->hotkeyStop()->stringRepresentation(), QStringLiteral("⌘+S"));
    EXPECT_EQ(second->btnEditorColor().rgb(), QColor(0, 128, 255).rgb());
    EXPECT_EQ(second->AfterShotUploadTeamID(), QStringLiteral("T42"));
    EXPECT_EQ(second->defaultUploadService(), 5);
    EXPECT_EQ(managerRead(settingsFile()), written); // the restore's own save
    second->flushSettings();
    EXPECT_EQ(managerRead(settingsFile()), written);
    EXPECT_EQ(inode(), before) << "an unchanged tree was written again";

    // A change is written; a file removed meanwhile is written again.
    second->setAfterShot(1);
    second->flushSettings();
    EXPECT_NE(inode(), before);
    EXPECT_NE(managerRead(settingsFile()), written);
    ASSERT_TRUE(QFile::remove(settingsFile()));
    second->flushSettings();
    EXPECT_EQ(savedObject().value("General").toObject().value("after screenshot").toInt(), 1);
}

TEST_F(SettingsManagerTest, DamagedFilesAreSetAsideAndTheDefaultsRule)
{
    for (const char* fixture :
         {"not-json.json", "truncated.json", "top-level-array.json", "empty.json", "top-level-string.json"}) {
        SCOPED_TRACE(fixture);
        placeSettingsFile(QString::fromUtf8(fixture));
        const QByteArray original = managerRead(settingsFile());
        const int errorsBefore = log->errorLog().size();

        auto manager = makeManager();
        EXPECT_EQ(manager->afterShot(), 0);

        const QStringList aside = QDir(settingsDir).entryList({QStringLiteral("settings.json.bad-*")}, QDir::Files);
        ASSERT_EQ(aside.size(), 1);
        EXPECT_EQ(managerRead(settingsDir + "/" + aside.first()), original);
        EXPECT_EQ(savedObject().value(QStringLiteral("General"))[QStringLiteral("after screenshot")], 0);

        ASSERT_EQ(log->errorLog().size(), errorsBefore + 1);
        const QJsonObject entry = log->errorLog().at(0).toObject();
        EXPECT_EQ(entry[QStringLiteral("Name")].toString(), QStringLiteral("Settings file damaged"));
        EXPECT_TRUE(entry[QStringLiteral("Reason")].toString().contains(aside.first()))
            << entry[QStringLiteral("Reason")].toString().toStdString();
        QFile::remove(settingsDir + "/" + aside.first());
    }
}

TEST_F(SettingsManagerTest, TheUserIsToldOnceOfADamagedFileAndWhereItWasKept)
{
    placeSettingsFile(QStringLiteral("truncated.json"));
    auto manager = makeManager();
    EXPECT_TRUE(alerts.shown.empty()) << "nothing reaches the window while the settings are built";
    QCoreApplication::processEvents();

    const QStringList aside = QDir(settingsDir).entryList({QStringLiteral("settings.json.bad-*")}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    ASSERT_EQ(alerts.shown.size(), 1u);
    EXPECT_TRUE(alerts.shown[0].text.contains(aside.first())) << alerts.shown[0].text.toStdString();
    EXPECT_EQ(alerts.shown[0].path, settingsDir + "/" + aside.first());
    EXPECT_FALSE(alerts.shown[0].title.isEmpty());

    // The next start finds the file the first one wrote and has nothing to say.
    manager.reset();
    manager = makeManager();
    QCoreApplication::processEvents();
    EXPECT_EQ(alerts.shown.size(), 1u);
}

// Another program writes settings.json in two parts a second apart: the first part is no
// settings file yet, but it is not called damaged; once the file is whole its values are in
// force. A save asked for meanwhile does not write over it. A file that stays damaged is set
// aside and told once it has been quiet for a while, and the values in force are written back.
TEST_F(SettingsManagerTest, AFileWrittenInPartsIsTakenOnceWholeAndOnlyOneThatStaysDamagedIsSetAside)
{
    auto manager = makeManager();
    manager->flushSettings();
    QJsonObject root = savedObject();
    ASSERT_FALSE(root.isEmpty());
    QJsonObject advanced = root[QStringLiteral("Advanced")].toObject();
    advanced[QStringLiteral("Filename Template")] = QStringLiteral("Edited");
    root[QStringLiteral("Advanced")] = advanced;
    const QByteArray whole = QJsonDocument(root).toJson();
    const auto write = [&](const QByteArray& bytes, QIODevice::OpenMode mode) {
        QFile file(settingsFile()); // in place, as a plain writer does
        ASSERT_TRUE(file.open(mode));
        ASSERT_EQ(file.write(bytes), bytes.size());
    };
    const auto setAside = [&] {
        return QDir(settingsDir).entryList({QStringLiteral("settings.json.bad-*")}, QDir::Files);
    };

    write(whole.left(whole.size() / 2), QIODevice::WriteOnly | QIODevice::Truncate);
    tavrilen::test::runEventsFor(1000); // the writer pauses
    EXPECT_TRUE(setAside().isEmpty());
    manager->flushSettings();
    EXPECT_EQ(managerRead(settingsFile()), whole.left(whole.size() / 2)) << "a save wrote over the file being written";
    write(whole.mid(whole.size() / 2), QIODevice::WriteOnly | QIODevice::Append);
    EXPECT_TRUE(tavrilen::test::waitUntil(
        [&] { return manager->advanced()->filenameTemplate() == QStringLiteral("Edited"); }, 10000));
    EXPECT_TRUE(setAside().isEmpty()) << setAside().join(", ").toStdString();
    EXPECT_TRUE(alerts.shown.empty());

    // Damaged for good: set aside once quiet, told, the values in force written back.
    write("{\"Advanced\": ", QIODevice::WriteOnly | QIODevice::Truncate);
    ASSERT_TRUE(tavrilen::test::waitUntil([&] { return setAside().size() == 1; }, 20000));
    EXPECT_EQ(managerRead(settingsDir + "/" + setAside().first()), "{\"Advanced\": ");
    EXPECT_TRUE(tavrilen::test::waitUntil([&] { return !alerts.shown.empty(); }, 5000));
    EXPECT_TRUE(tavrilen::test::waitUntil(
        [&] {
            return savedObject()[QStringLiteral("Advanced")].toObject()[QStringLiteral("Filename Template")]
                   == QStringLiteral("Edited");
        },
        5000));
}

TEST_F(SettingsManagerTest, ValuesRefusedOnLoadLeaveALineInTheActivityLog)
{
    ASSERT_TRUE(QDir().mkpath(settingsDir));
    QFile file(settingsFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"General": {"after screenshot": 9, "sound effects": "yes", "short links": true},
        "Advanced": {"JPEG Quality": 40, "Image File Format": 0}, "Appearance": [1],
        "Image Editor": {"Color": "F0", "Drawing Type": "Dotted"},
        "Tavrilen Hotkeys": {"Stop": {"Active": 1}}, "Accounts": {"Default upload service": "x"}})");
    file.close();

    auto manager = makeManager();
    EXPECT_EQ(manager->afterShot(), 0);
    EXPECT_TRUE(manager->shortLinks());
    EXPECT_EQ(manager->advanced()->imageFileFormat(), 0);
    QStringList refused;
    for (const auto& entry : log->activityLog()) {
        const QString name = entry.toObject().value(QStringLiteral("Name")).toString();
        if (name.startsWith(QLatin1String("Setting ")))
            refused.prepend(name);
    }
    const QString kept = QStringLiteral("Setting \"%1\" kept its value and refused %2: %3");
    // In the order the file's keys are read: sorted.
    EXPECT_EQ(refused, (QStringList{
                           kept.arg("Accounts/Default upload service", "\"x\"", "a number belongs there"),
                           kept.arg("Advanced/JPEG Quality", "40", "it is outside 50 to 100"),
                           kept.arg("Appearance", "a list", "a group of values belongs there"),
                           kept.arg("General/after screenshot", "9", "it is outside 0 to 6"),
                           kept.arg("General/sound effects", "\"yes\"", "true, false or a number belongs there"),
                           kept.arg("Image Editor/Color", "\"F0\"", "six hexadecimal digits belong there"),
                           kept.arg("Image Editor/Drawing Type", "\"Dotted\"", "it is not one of Solid, Dashed"),
                           kept.arg("Tavrilen Hotkeys/Stop", "a group of values", "it has no Code"),
                       }))
        << refused.join(QLatin1Char('\n')).toStdString();
}

TEST_F(SettingsManagerTest, AnOlderFileRestoresWhatFitsAndItsSecretsMoveIntoTheKeyring)
{
    placeSettingsFile(QStringLiteral("older-version.json"));
    auto manager = makeManager();

    EXPECT_EQ(manager->systemAndApp()->launchCount(), 2u);
    EXPECT_EQ(manager->currentVersion(), TRSystemAndAppSettingItem::runningVersion());
    EXPECT_EQ(manager->prevVersion(), QStringLiteral("0.0.0"));
    EXPECT_EQ(manager->afterShot(), 4);
    EXPECT_FALSE(manager->soundEffects());
    EXPECT_EQ(manager->afterUploadCopyLink(), 1);
    EXPECT_TRUE(manager->shortLinks());
    EXPECT_EQ(manager->advanced()->jpegQuality(), 100u);
    EXPECT_EQ(manager->advanced()->gifFPS(), 25u);
    EXPECT_EQ(manager->advanced()->filenameTemplate(), QStringLiteral("%W %Y-%m-%d %H-%M-%S"));
    EXPECT_EQ(manager->hotkeyCroppedScreen()->stringRepresentation(), QStringLiteral("⌘+⇧+A"));
    EXPECT_FALSE(manager->hotkeyStop()->isActive());
    EXPECT_EQ(manager->btnEditorPrimitive(), QStringLiteral("btnEditor_arrow"));
    EXPECT_EQ(manager->btnEditorColor().rgb(), QColor(0, 255, 128).rgb());
    EXPECT_EQ(manager->sldrEditorWidth(), 6.0);
    EXPECT_EQ(manager->fontsSettings()->getCurrentPathes(), QStringList{QStringLiteral("/fonts/main.ttf")});
    EXPECT_EQ(manager->AfterShotUploadTeamID(), QStringLiteral("T1"));
    EXPECT_FALSE(manager->showHintOnStartForShareMenu());
    EXPECT_EQ(manager->defaultUploadService(), 5);

    // The Dropbox token that the old file held as a user name is now the keyring's secret.
    EXPECT_EQ(manager->accounts()->dropbox()->token(), QStringLiteral("dbid:AAA"));
    EXPECT_EQ(keychain.generic.at({QStringLiteral("Tavrilen+Dropbox"), QStringLiteral("access token")}),
              QStringLiteral("dbid:AAA"));
    EXPECT_EQ(manager->accounts()->s3()->accessKey(), QStringLiteral("AKIA0"));
    EXPECT_EQ(manager->accounts()->s3()->bucket(), QStringLiteral("b"));

    const QJsonObject saved = savedObject();
    EXPECT_FALSE(saved.contains(QStringLiteral("unknown root key")));
    EXPECT_EQ(saved.value(QStringLiteral("show hint")), QJsonValue(false));
    const QJsonObject accounts = saved.value(QStringLiteral("Accounts")).toObject();
    EXPECT_EQ(accounts.value(QStringLiteral("Upload service")), 2);
    EXPECT_EQ(accounts.value(QStringLiteral("Dropbox"))[QStringLiteral("Credentials")][QStringLiteral("User Name")],
              QStringLiteral("access token"));
    EXPECT_FALSE(accounts.contains(QStringLiteral("Zemla accounts")));
    const QByteArray file = managerRead(settingsFile());
    EXPECT_FALSE(file.contains("dbid:AAA"));
    EXPECT_FALSE(file.contains("do-not-keep"));
}

TEST_F(SettingsManagerTest, AFailedSaveKeepsThePreviousFileAndIsLogged)
{
    auto manager = makeManager();
    const QByteArray before = managerRead(settingsFile());
    manager->setAfterShot(3);

    // A file-size limit below the file's size makes every write fail the way a full disk does.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit tight = saved;
    tight.rlim_cur = 64;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tight), 0);
    manager->flushSettings();
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &saved), 0);

    EXPECT_EQ(managerRead(settingsFile()), before);
    EXPECT_EQ(QDir(settingsDir).entryList(QDir::Files | QDir::Hidden).size(), 1) << "no temporary file is left";
    ASSERT_FALSE(log->errorLog().isEmpty());
    EXPECT_EQ(log->errorLog().at(0)[QStringLiteral("Name")].toString(), QStringLiteral("Settings not saved"));
    EXPECT_EQ(uploadServicePosts, 2); // posted all the same

    manager->flushSettings();
    EXPECT_EQ(savedObject().value(QStringLiteral("General"))[QStringLiteral("after screenshot")], 3);
}

TEST_F(SettingsManagerTest, AFolderThatCannotBeMadeIsLogged)
{
    QFile blocker(home + "/blocker");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    auto manager = makeManager(home + "/blocker/Tavrilen");
    EXPECT_EQ(manager->afterShot(), 0);
    ASSERT_FALSE(log->errorLog().isEmpty());
    EXPECT_EQ(log->errorLog().at(0)[QStringLiteral("Name")].toString(), QStringLiteral("Settings not saved"));
}

TEST_F(SettingsManagerTest, AReadOnlyFolderKeepsThePreviousFile)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not stop root";
    auto manager = makeManager();
    const QByteArray before = managerRead(settingsFile());
    QFile::setPermissions(settingsDir, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    manager->setAfterShot(1);
    manager->flushSettings();
    QFile::setPermissions(settingsDir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(managerRead(settingsFile()), before);
    EXPECT_EQ(log->errorLog().at(0)[QStringLiteral("Name")].toString(), QStringLiteral("Settings not saved"));
}

TEST_F(SettingsManagerTest, ADamagedFileThatCannotBeMovedAsideIsNeverOverwritten)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not stop root";
    placeSettingsFile(QStringLiteral("truncated.json"));
    const QByteArray original = managerRead(settingsFile());
    QFile::setPermissions(settingsDir, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    auto manager = makeManager();
    QFile::setPermissions(settingsDir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    manager->setAfterShot(1);
    manager->flushSettings();
    EXPECT_EQ(managerRead(settingsFile()), original);
    EXPECT_EQ(log->errorLog().at(0)[QStringLiteral("Name")].toString(), QStringLiteral("Settings file damaged"));
}

TEST_F(SettingsManagerTest, ASaveAskedForOnAWorkerIsDoneOnTheMainThread)
{
    auto manager = makeManager();
    QFile::remove(settingsFile());
    const int postsBefore = shortLinkPosts;
    std::thread worker([&] { manager->flushSettings(); });
    worker.join();
    EXPECT_FALSE(QFileInfo::exists(settingsFile()));
    EXPECT_EQ(shortLinkPosts, postsBefore);
    QCoreApplication::processEvents();
    EXPECT_TRUE(QFileInfo::exists(settingsFile()));
    EXPECT_EQ(shortLinkPosts, postsBefore + 1);
}

TEST_F(SettingsManagerTest, WorkersReadSingleValuesWhileTheTreeIsReset)
{
    auto manager = makeManager();
    std::atomic<bool> done{false};
    std::atomic<int> oddValues{0};
    std::thread reader([&] {
        while (!done.load()) {
            const int code = manager->afterShot();
            if (code != 0 && code != 2)
                ++oddValues;
            (void)manager->hotkeyCroppedScreen()->stringRepresentation();
            (void)manager->saveDir();
        }
    });
    for (int i = 0; i < 50; ++i) {
        manager->setAfterShot(2);
        manager->initDefaults();
    }
    done = true;
    reader.join();
    EXPECT_EQ(oddValues.load(), 0);
}

TEST_F(SettingsManagerTest, ResetRestoresEveryDefaultAndSignsOutOfTheCloudDrives)
{
    auto manager = makeManager();
    manager->setAfterShot(4);
    manager->setAfterShotUploadTeamID(QStringLiteral("T1"));
    manager->flushSettings();
    const int postsBefore = uploadServicePosts;

    manager->resetDefaultSettings();
    EXPECT_EQ(manager->afterShot(), 0);
    EXPECT_FALSE(manager->AfterShotUploadTeamID().has_value());
    EXPECT_FALSE(savedObject().contains(QStringLiteral("slack team name")));
    EXPECT_EQ(dropbox.unlinks, 1);
    EXPECT_EQ(drive.signOuts, 1);
    EXPECT_EQ(uploadServicePosts, postsBefore + 3);
}

TEST_F(SettingsManagerTest, ResetRemovesTheSecretsOfEveryAccount)
{
    auto manager = makeManager();
    const auto accounts = manager->accounts();
    accounts->tavrilen()->setIsNull(false);
    ASSERT_TRUE(accounts->tavrilen()->setUserName(QStringLiteral("ann")).ok());
    ASSERT_TRUE(accounts->tavrilen()->setToken(QStringLiteral("t1")).ok());
    ASSERT_TRUE(accounts->ftp()->setHost(QStringLiteral("ftp.example.test")).ok());
    ASSERT_TRUE(accounts->ftp()->setUserName(QStringLiteral("ann")).ok());
    ASSERT_TRUE(accounts->ftp()->setPassword(QStringLiteral("t2")).ok());
    ASSERT_TRUE(accounts->s3()->setAccessKey(QStringLiteral("AKIA1")).ok());
    ASSERT_TRUE(accounts->s3()->setSecretKey(QStringLiteral("t3")).ok());
    ASSERT_TRUE(accounts->boxCom()->setUserName(QStringLiteral("ann")).ok());
    ASSERT_TRUE(accounts->boxCom()->setToken(QStringLiteral("t4")).ok());
    ASSERT_TRUE(accounts->boxCom()->setRefreshToken(QStringLiteral("t5")).ok());
    ASSERT_TRUE(accounts->dropbox()->setToken(QStringLiteral("t6")).ok());
    ASSERT_TRUE(accounts->googleDrive()->setLimitedToken(QStringLiteral("t7")).ok());
    auto team = std::make_shared<TRZemlaAccount>(QStringLiteral("slack"), &keychain, nullptr);
    team->setUsername(QStringLiteral("ann"));
    team->setTeamID(QStringLiteral("T1"));
    ASSERT_TRUE(team->preapareCredentinals().ok());
    ASSERT_TRUE(team->setAccessToken(QStringLiteral("t8")).ok());
    team->setIsNull(false);
    accounts->zemla()->addAccount(team, QStringLiteral("slack"));
    manager->flushSettings();
    ASSERT_EQ(keychain.entryCount(), 8u);

    manager->resetDefaultSettings();
    EXPECT_EQ(keychain.entryCount(), 0u) << keychain.allSecrets().join(QLatin1Char(',')).toStdString();
    EXPECT_FALSE(manager->isServiceConfigured(0));
    EXPECT_FALSE(manager->accounts()->zemla()->isHaveAccounts());
}

TEST_F(SettingsManagerTest, AResetOnALockedKeyringSaysWhichSecretsStayed)
{
    auto manager = makeManager();
    ASSERT_TRUE(manager->accounts()->cloudApp()->setUserName(QStringLiteral("ann@example.test")).ok());
    ASSERT_TRUE(manager->accounts()->cloudApp()->setPassword(QStringLiteral("pw")).ok());
    keychain.refuseWith = TRKeychain::Status::KeyringLocked;
    manager->resetDefaultSettings();
    EXPECT_TRUE(manager->accounts()->cloudApp()->isNull()) << "the reset itself goes ahead";
    ASSERT_FALSE(log->errorLog().isEmpty());
    const QJsonObject entry = log->errorLog().at(0).toObject();
    EXPECT_EQ(entry[QStringLiteral("Name")].toString(), QStringLiteral("Accounts not signed out"));
    EXPECT_TRUE(entry[QStringLiteral("Reason")].toString().contains(QStringLiteral("CloudApp: The keyring is locked")))
        << entry[QStringLiteral("Reason")].toString().toStdString();
}

TEST_F(SettingsManagerTest, RootChildrenAreReplacedInPlace)
{
    auto manager = makeManager();
    manager->hotkeyCroppedScreen()->setIsActive(false);
    manager->setAfterShotUploadTeamID(QStringLiteral("T9"));
    manager->setShowHintOnStartForShareMenu(true);
    manager->resetHotkeysToDefault();
    manager->flushSettings();

    const auto items = manager->items();
    ASSERT_EQ(items.size(), 12u);
    EXPECT_EQ(items[5], manager->hotkeys());
    EXPECT_EQ(items[10]->key(), QStringLiteral("slack team name"));
    EXPECT_EQ(items[11]->key(), QStringLiteral("show hint"));
    const QJsonObject saved = savedObject();
    EXPECT_EQ(saved.size(), 12);
    EXPECT_EQ(saved.value(QStringLiteral("slack team name")), QStringLiteral("T9"));
    EXPECT_EQ(saved.value(QStringLiteral("show hint")), QJsonValue(true));
    EXPECT_EQ(saved.value(QStringLiteral("Tavrilen Hotkeys"))[QStringLiteral("Capture Area")][QStringLiteral("Active")],
              true);
}

TEST_F(SettingsManagerTest, WhichServicesAreConfigured)
{
    auto manager = makeManager();
    const auto accounts = manager->accounts();
    SettingsConsoleCapture console;

    // A fresh tree: only YouTube and the team-sharing accounts item (in use from the start)
    // answer yes; the synced folder (iCloud Drive's stand-in) once a folder is chosen.
    std::map<unsigned, bool> expected;
    for (unsigned service = 0; service <= 256; ++service)
        expected[service] = service == 12 || service == 23;
    auto check = [&](const char* stage) {
        SCOPED_TRACE(stage);
        for (const auto& [service, configured] : expected)
            EXPECT_EQ(manager->isServiceConfigured(service), configured) << "service " << service;
    };
    check("fresh");
    EXPECT_TRUE(console.contains(QStringLiteral("ServiceCount selected???")));
    accounts->iCloudDrive()->setSyncedFolder(QDir::homePath());
    expected[13] = true;
    check("synced folder chosen");
    accounts->iCloudDrive()->setSyncedFolder(QDir::homePath() + QStringLiteral("/not-there"));
    expected[13] = false;
    check("synced folder gone");
    accounts->iCloudDrive()->setSyncedFolder(QDir::homePath());
    expected[13] = true;

    // Each service with its account in use; WebDAV needs user name, host and password.
    ASSERT_TRUE(accounts->tavrilen()->setToken(QStringLiteral("t")).ok());
    accounts->tavrilen()->setIsNull(false);
    accounts->sftp()->setIsNull(false);
    accounts->ftp()->setIsNull(false);
    accounts->webDAV()->setIsNull(false);
    accounts->s3()->setIsNull(false);
    accounts->dropbox()->setIsNull(false);
    accounts->evernote()->setIsNull(false);
    accounts->yandexDisk()->setIsNull(false);
    accounts->boxCom()->setIsNull(false);
    accounts->cloudApp()->setIsNull(false);
    drive.signedIn = true;
    for (unsigned service : {0u, 1u, 2u, 4u, 5u, 6u, 7u, 8u, 9u, 10u})
        expected[service] = true;
    check("in use");

    const auto webDAV = accounts->webDAV();
    ASSERT_TRUE(webDAV->setHost(QStringLiteral("dav.example.test")).ok());
    ASSERT_TRUE(webDAV->setUserName(QStringLiteral("ann")).ok());
    check("WebDAV without password");
    ASSERT_TRUE(webDAV->setPassword(QStringLiteral("pw")).ok());
    expected[3] = true;
    check("WebDAV complete");
    ASSERT_TRUE(webDAV->setHost(QString()).ok());
    expected[3] = false;
    check("WebDAV without host");

    accounts->zemla()->setIsNull(true);
    expected[23] = false;
    check("no team-sharing accounts item");
}

TEST_F(SettingsManagerTest, LaunchCounterAndRatingSave)
{
    auto manager = makeManager();
    manager->updateLaunchCounter();
    EXPECT_EQ(savedObject().value(QStringLiteral("System and App Info"))[QStringLiteral("Launch Count")], 1);
    manager->rateThisVersion();
    EXPECT_EQ(savedObject().value(QStringLiteral("System and App Info"))[QStringLiteral("Rated Version")],
              TRSystemAndAppSettingItem::runningVersion());
}

TEST_F(SettingsManagerTest, StartAtLoginWritesTheAutostartEntry)
{
    auto manager = makeManager();
    SettingsConsoleCapture console;
    manager->setStartAtLoginEnabled(true);
    EXPECT_TRUE(QFileInfo::exists(TRFolders::autostartFile()));
    manager->setStartAtLoginEnabled(false);
    EXPECT_FALSE(QFileInfo::exists(TRFolders::autostartFile()));
    EXPECT_EQ(console.lines(),
              (QStringList{QStringLiteral("App added to autolaunch"), QStringLiteral("App removed from autolaunch")}));
}

TEST_F(SettingsManagerTest, TemporaryFolderIsMadePrivateOnDemand)
{
    auto manager = makeManager();
    const QString tmp = manager->tmpDir();
    EXPECT_EQ(tmp, TRFolders::tmpDir());
    EXPECT_TRUE(QFileInfo(tmp).isDir());
    EXPECT_EQ(QFileInfo(tmp).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);
}

} // namespace

namespace {

TEST(SettingsManagerShared, InstanceAnswersTheManagerRegisteredOverTheProgramsFolders)
{
    TRSettingsManager& before = TRSettingsManager::instance();
    TRNotificationCenter notifications;
    TRSettingsManager own(TRSettingsManager::Environment{TRFolders::settingsDir(),
                                                         &notifications,
                                                         &TRLogManager::instance(),
                                                         nullptr,
                                                         {},
                                                         {},
                                                         {},
                                                         nullptr,
                                                         {},
                                                         nullptr});
    TRSettingsManager::setInstance(&own);
    EXPECT_EQ(&TRSettingsManager::instance(), &own);
    EXPECT_EQ(own.settingsDir(), QFileInfo(own.settingsFilePath()).path());
    EXPECT_TRUE(own.settingsFilePath().endsWith(QStringLiteral("/Tavrilen/settings.json")));
    TRSettingsManager::setInstance(&before);
    EXPECT_EQ(&TRSettingsManager::instance(), &before);
}

} // namespace

TEST_F(SettingsManagerTest, AStartWithoutASettingsFileOfEitherFormIsAFirstInstallation)
{
    EXPECT_TRUE(makeManager()->isFirstInstallation());
    // The first start wrote settings.json.
    EXPECT_FALSE(makeManager()->isFirstInstallation());
    // A damaged file was there all the same.
    placeSettingsFile(QStringLiteral("not-json.json"));
    EXPECT_FALSE(makeManager()->isFirstInstallation());
    for (const QString& aside : QDir(settingsDir).entryList({QStringLiteral("settings.json*")}, QDir::Files))
        QFile::remove(settingsDir + "/" + aside);
    // Only the older file: an update, not an installation.
    QFile legacy(makeManager()->legacySettingsFilePath());
    QFile::remove(settingsFile());
    ASSERT_TRUE(legacy.open(QIODevice::WriteOnly));
    legacy.write("after screenshot=2\n");
    legacy.close();
    EXPECT_FALSE(makeManager()->isFirstInstallation());
}
