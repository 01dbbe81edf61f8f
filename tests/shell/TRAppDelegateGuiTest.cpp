#include "foundation/TRFolders.h"
#include "foundation/TRLogManager.h"
#include "foundation/TRNotificationCenter.h"
#include "foundation/TRUserDefaults.h"
#include "image/TRFileManager.h"
#include "platform/TRSleepWatcher.h"
#include "platform/TRWorkspace.h"
#include "settings/TRSettingsManager.h"
#include "shell/TRAppDelegate.h"
#include "shell/TRNotificationWindow.h"
#include "support/ManualScheduler.h"
#include "support/QtPrinters.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QUuid>
#include <QWidget>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

class DelegateCenter : public TRUserNotificationCenter {
public:
    void deliverNotification(const TRUserNotification& notification) override { delivered.append(notification); }
    void removeDeliveredNotification(quint32) override { }
    void setDelegate(TRUserNotificationCenterDelegate* newDelegate) override { delegate = newDelegate; }
    QList<TRUserNotification> delivered;
    TRUserNotificationCenterDelegate* delegate = nullptr;
};

class DelegateWorkspace : public TRWorkspace {
public:
    bool openURL(const QUrl& url) override
    {
        opened << url;
        return true;
    }
    void selectFile(const QString&) override { }
    QList<QUrl> opened;
};

QStringList delegateActivityNames(const QJsonArray& log)
{
    QStringList names;
    for (const QJsonValue& entry : log)
        names << entry.toObject().value("Name").toString();
    return names;
}

// One launch of the program in this process, with its own settings, logs and clock over the
// fresh home; every step and every hook is written to `trace`.
class DelegateLaunch {
public:
    explicit DelegateLaunch(tavrilen::test::ManualScheduler& scheduler, QStringList& trace, bool trayAvailable = false)
        : m_scheduler(scheduler)
        , m_trace(trace)
    {
        log = std::make_unique<TRLogManager>(TRFolders::stateDir(), scheduler);
        defaults = std::make_unique<TRUserDefaults>(TRFolders::defaultsFile());
        window = std::make_unique<TRNotificationWindow>(
            TRNotificationWindow::Environment{&center,
                                              [] { return false; },
                                              [] { return std::uint8_t(1); },
                                              [this] { return log->errorLogPath(); },
                                              [] { return 0; },
                                              QUrl("https://tavrilen.com/review"),
                                              {}});
        TRAppDelegate::Services services;
        services.settings = [this]() -> TRSettingsManager& {
            if (!settings)
                settings = std::make_unique<TRSettingsManager>(TRSettingsManager::Environment{TRFolders::settingsDir(),
                                                                                              nullptr,
                                                                                              log.get(),
                                                                                              nullptr,
                                                                                              [] { return QString(); },
                                                                                              {},
                                                                                              {},
                                                                                              nullptr,
                                                                                              {}});
            return *settings;
        };
        services.defaults = [this]() -> TRUserDefaults& { return *defaults; };
        services.log = [this]() -> TRLogManager& { return *log; };
        services.fileManager = [this]() -> TRFileManager& {
            if (!files)
                files = std::make_unique<TRFileManager>(TRFileManager::Environment{{},
                                                                                   TRFolders::defaultSaveDir(),
                                                                                   TRFolders::tmpDir(),
                                                                                   TRFolders::movieDir(),
                                                                                   log.get(),
                                                                                   &m_scheduler,
                                                                                   TRFolders::handedOutDir()});
            return *files;
        };
        services.notificationWindow = [this]() -> TRNotificationWindow& { return *window; };
        services.notificationCenter = [this]() -> TRUserNotificationCenter& { return center; };
        services.workspace = [this]() -> TRWorkspace& { return workspace; };
        services.scheduler = &scheduler;
        services.crashRecordPath = TRFolders::stateDir() + "/crash-records";
        services.systemBus = [] { return QDBusConnection::sessionBus(); };
        services.trayAvailable = [trayAvailable] { return trayAvailable; };
        services.fatalAlert = [this](const QString& message, const QString& informative) {
            m_trace << "alert: " + message + " / " + informative;
        };
        services.terminate = [this] { m_trace << "terminate"; };
        services.trace = [this](const QString& step) { m_trace << step; };
        delegate = std::make_unique<TRAppDelegate>(std::move(services));
    }

    // Every hook writes its name (and argument) to the trace.
    void recordHooks()
    {
        TRStartupHooks& hooks = delegate->hooks();
        const auto record = [this](const QString& name) { return [this, name] { m_trace << "hook: " + name; }; };
        const auto recordText = [this](const QString& name) {
            return [this, name](const QString& text) { m_trace << "hook: " + name + " " + QFileInfo(text).fileName(); };
        };
        hooks.closeColorPanel = record("closeColorPanel");
        hooks.createURLSchemeHandler = record("createURLSchemeHandler");
        hooks.emptyURLCache = record("emptyURLCache");
        hooks.deleteSlackCookies = record("deleteSlackCookies");
        hooks.registerServicesProvider = record("registerServicesProvider");
        hooks.createImageEditor = record("createImageEditor");
        hooks.openLastImage = recordText("openLastImage");
        hooks.createScreenMaker = record("createScreenMaker");
        hooks.printHotkeys = record("printHotkeys");
        hooks.registerHotKeys = record("registerHotKeys");
        hooks.initSystemMenu = record("initSystemMenu");
        hooks.setDropZoneStatusItem = [this](QSystemTrayIcon*) { m_trace << "hook: setDropZoneStatusItem"; };
        hooks.openImageInEditor = recordText("openImageInEditor");
        hooks.setURLSchemeHandlerInitialized = record("setURLSchemeHandlerInitialized");
        hooks.initGATracker = record("initGATracker");
        hooks.attachProgressTracker = record("attachProgressTracker");
        hooks.showStartupTooltip = recordText("showStartupTooltip");
        hooks.clearDropboxAccount = record("clearDropboxAccount");
        hooks.checkForOTN = record("checkForOTN");
        hooks.imageEditorDidOpen = record("imageEditorDidOpen");
        hooks.awakeFromSleep = record("awakeFromSleep");
        hooks.reprofileQueue = record("reprofileQueue");
        hooks.saveEventsLocaly = record("saveEventsLocaly");
        delegate->registerAction("Capture Area", record("action Capture Area"));
    }

    bool launch()
    {
        delegate->applicationWillFinishLaunching();
        return delegate->applicationDidFinishLaunching();
    }

    DelegateCenter center;
    DelegateWorkspace workspace;
    std::unique_ptr<TRLogManager> log;
    std::unique_ptr<TRUserDefaults> defaults;
    std::unique_ptr<TRSettingsManager> settings;
    std::unique_ptr<TRFileManager> files;
    std::unique_ptr<TRNotificationWindow> window;
    std::unique_ptr<TRAppDelegate> delegate;

private:
    tavrilen::test::ManualScheduler& m_scheduler;
    QStringList& m_trace;
};

class AppDelegateTest : public ::testing::Test {
protected:
    void SetUp() override { home = tavrilen::test::useFreshHome(); }

    QString home;
    tavrilen::test::ManualScheduler scheduler;
    QStringList trace;
};

TEST_F(AppDelegateTest, StartUpRunsEveryStepInItsOrderWithEachPartsHookInItsPlace)
{
    // What the last run left: temporary files (and a link to a file that is not ours), an image.
    const QString tmp = TRFolders::tmpDir();
    QDir().mkpath(tmp + "/folder/inner");
    QFile(tmp + "/folder/inner/a.png").open(QIODevice::WriteOnly);
    QFile(tmp + "/.hidden").open(QIODevice::WriteOnly);
    QFile(home + "/keep.txt").open(QIODevice::WriteOnly);
    QFile::link(home + "/keep.txt", tmp + "/link");
    QDir().mkpath(TRFolders::stateDir());
    QFile(TRFolders::stateDir() + "/last image.png").open(QIODevice::WriteOnly);

    DelegateLaunch launch(scheduler, trace);
    launch.recordHooks();
    launch.delegate->handleLaunchArguments({"queued.png", "--action", "Capture Area"}, home);
    ASSERT_TRUE(launch.launch());
    const QStringList beforeTimers = trace;
    scheduler.advance(0ms);

    const QStringList expected{
        "set the product name",
        "reset the network session",
        "remove dont_show",
        "become the notification centre's delegate",
        "close the colour panel",
        "hook: closeColorPanel",
        "create the URL-scheme handler",
        "hook: createURLSchemeHandler",
        "fixDefaultsIfNeeded",
        "empty the URL cache",
        "hook: emptyURLCache",
        "delete the Slack cookies",
        "hook: deleteSlackCookies",
        "set the tooltip delay",
        "catchAllExceptions",
        "register the Services provider",
        "hook: registerServicesProvider",
        "updateLaunchCounter",
        "create the image editor",
        "hook: createImageEditor",
        "schedule checkForLastImage",
        "create the capture singleton",
        "hook: createScreenMaker",
        "Application start",
        "close the colour panel",
        "hook: closeColorPanel",
        "create the status item",
        "create the status menu",
        "hook: printHotkeys",
        "hook: registerHotKeys",
        "Status Menu Item created",
        "initSystemMenu",
        "hook: initSystemMenu",
        "give the drop zone the status item",
        "hook: setDropZoneStatusItem",
        "open the queued image",
        "hook: openImageInEditor queued.png",
        "empty the temporary folder",
        "schedule the rate-us prompt",
        "mark initialised",
        "hook: setURLSchemeHandlerInitialized",
        "hook: action Capture Area",
        "initGATracker",
        "hook: initGATracker",
        "sleepNotifications",
        "route the launch notification",
        "attach the request queue to the progress line",
        "hook: attachProgressTracker",
        "show the start-up tooltip",
        "create the analytics client id",
        "Preparations finished",
        "record the version",
        "clear Dropbox once for 3.4.3",
        "checkForOTN",
        "hook: checkForOTN",
    };
    EXPECT_EQ(beforeTimers, expected);
    // On the next turn of the event loop: the start-up tooltip.
    EXPECT_EQ(trace.mid(beforeTimers.size()), QStringList({"hook: showStartupTooltip Drop here"}));

    // One second later the last session's image goes to the editor, unshown.
    trace.clear();
    scheduler.advance(1s);
    EXPECT_EQ(trace, QStringList({"hook: imageEditorDidOpen", "hook: openLastImage last image.png"}));

    const QStringList activities = delegateActivityNames(launch.log->activityLog());
    ASSERT_TRUE(activities.contains("Application start"));
    ASSERT_TRUE(activities.contains("Preparations finished"));
    EXPECT_LT(activities.indexOf("Preparations finished"), activities.indexOf("Application start")); // newest first
    EXPECT_TRUE(activities.contains("Cleaned all 3 files"));
    EXPECT_TRUE(QDir(tmp).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
    EXPECT_TRUE(QFile::exists(home + "/keep.txt")); // the link went, not what it pointed to

    launch.defaults->sync();
    TRUserDefaults stored(TRFolders::defaultsFile());
    EXPECT_EQ(stored.value("NSInitialToolTipDelay").toInt(), 1500);
    EXPECT_FALSE(QUuid::fromString(stored.value("TRUE_MGUID").toString()).isNull());
    EXPECT_TRUE(stored.contains("update_time"));
    EXPECT_FALSE(stored.contains("check_is_defaults_fine"));
    EXPECT_EQ(launch.settings->launchCount(), 1u);
    EXPECT_EQ(launch.settings->prevVersion(), launch.settings->currentVersion());
    EXPECT_TRUE(launch.delegate->isAppInitialized());
    EXPECT_EQ(launch.center.delegate, launch.delegate.get());
}

TEST_F(AppDelegateTest, WithoutATrayTheProgramSaysSoAndShowsItsCommandsInAWindow)
{
    DelegateLaunch launch(scheduler, trace, false);
    ASSERT_TRUE(launch.launch());
    EXPECT_FALSE(launch.delegate->hasTrayIcon());
    ASSERT_EQ(launch.center.delivered.size(), 1);
    EXPECT_TRUE(launch.center.delivered.at(0).informativeText.contains("no tray"));
    QWidget* window = launch.delegate->commandsWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    QStringList buttons;
    for (auto* button : window->findChildren<QPushButton*>())
        buttons << button->text();
    // The status menu's commands, without the progress line and what is not offered yet.
    EXPECT_EQ(buttons, QStringList({"Capture Area", "Capture Fullscreen", "Record Video", "Open from Clipboard",
                                    "Open…", "Tavrilen Storage", "Preferences…", "Contact Support", "Quit"}));
}

TEST_F(AppDelegateTest, TheFirstLaunchPassesTheDefaultsCheckAndAnUnwritableFileEndsStartUp)
{
    {
        DelegateLaunch first(scheduler, trace);
        ASSERT_FALSE(QFile::exists(TRFolders::defaultsFile()));
        EXPECT_TRUE(first.launch());
        EXPECT_FALSE(trace.contains("terminate"));
        EXPECT_TRUE(QFileInfo(TRFolders::defaultsFile()).isFile());
    }

    tavrilen::test::useFreshHome();
    trace.clear();
    QDir().mkpath(TRFolders::defaultsFile()); // a folder where the file has to be
    DelegateLaunch broken(scheduler, trace);
    EXPECT_FALSE(broken.launch());
    ASSERT_GE(trace.size(), 3);
    EXPECT_EQ(
        trace.mid(trace.size() - 3),
        QStringList({"fixDefaultsIfNeeded",
                     "alert: Reboot the macOS or Tavrilen to fix the issues. / Looks like certain files related to our "
                     "app were corrupted, deleted or edited.",
                     "terminate"}));
    EXPECT_FALSE(delegateActivityNames(broken.log->activityLog()).contains("Application start"));
}

TEST_F(AppDelegateTest, TheRateUsPromptComesOnlyAtTheThirdLaunchAndTheVersionIsRecordedOnce)
{
    QList<int> promptsPerLaunch;
    QVariant updateTime;
    for (int run = 1; run <= 4; ++run) {
        DelegateLaunch launch(scheduler, trace);
        ASSERT_TRUE(launch.launch());
        const auto prompts = [&] {
            int count = 0;
            for (const auto& notification : launch.center.delivered)
                count += notification.title == "Like Tavrilen?";
            return count;
        };
        scheduler.advance(299ms);
        EXPECT_EQ(prompts(), 0);
        scheduler.advance(1ms);
        promptsPerLaunch << prompts();
        launch.defaults->sync();
        if (run == 1)
            updateTime = TRUserDefaults(TRFolders::defaultsFile()).value("update_time");
        else
            EXPECT_EQ(TRUserDefaults(TRFolders::defaultsFile()).value("update_time"), updateTime);
        scheduler.advance(2s);
    }
    EXPECT_EQ(promptsPerLaunch, QList<int>({0, 0, 1, 0}));
}

TEST_F(AppDelegateTest, WakeRestartsTheQueueAndTheNoticesSleepDoesNothingAndQuitFlushes)
{
    DelegateLaunch launch(scheduler, trace);
    launch.recordHooks();
    ASSERT_TRUE(launch.launch());
    int flushPosts = 0;
    TRNotificationCenter::instance().addObserver(TRNotificationName::flushAllSettingsOnClose, launch.delegate.get(),
                                                 [&](auto&&...) { ++flushPosts; });

    // logind, as the system bus would carry it (here on the session bus, from its own connection).
    const QString name = "fake-logind-" + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QDBusConnection logind = QDBusConnection::connectToBus(QDBusConnection::SessionBus, name);
    ASSERT_TRUE(logind.registerService(TRSleepWatcher::serviceName));
    const auto announce = [&](bool start) {
        QDBusMessage signal
            = QDBusMessage::createSignal(TRSleepWatcher::objectPath, TRSleepWatcher::interfaceName, "PrepareForSleep");
        signal << start;
        ASSERT_TRUE(logind.send(signal));
    };
    trace.clear();
    announce(true);
    announce(false);
    QDeadlineTimer deadline(5000);
    while (trace.size() < 3 && !deadline.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(trace, QStringList({"hook: awakeFromSleep", "hook: reprofileQueue", "hook: checkForOTN"}));
    logind.unregisterService(TRSleepWatcher::serviceName);
    QDBusConnection::disconnectFromBus(name);

    trace.clear();
    launch.delegate->applicationWillTerminate();
    QApplication::processEvents();
    EXPECT_EQ(flushPosts, 1);
    EXPECT_EQ(trace, QStringList({"hook: saveEventsLocaly"}));
    // The activities wait for no timer at quit.
    QFile file(launch.log->activityLogPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(
        delegateActivityNames(QJsonDocument::fromJson(file.readAll()).array()).contains("Preparations finished"));
}

} // namespace
