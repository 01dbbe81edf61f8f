#include "foundation/TREndpoints.h"
#include "foundation/TRFolders.h"
#include "foundation/TRLogManager.h"
#include "foundation/TRNotificationCenter.h"
#include "foundation/TRUserDefaults.h"
#include "image/TRFileManager.h"
#include "image/TRImage.h"
#include "platform/TRSleepWatcher.h"
#include "platform/TRWorkspace.h"
#include "settings/TRAdvancedSettingsItem.h"
#include "settings/TRSettingsManager.h"
#include "shell/TRAppDelegate.h"
#include "shell/TRNotificationWindow.h"
#include "shell/TRStatusMenu.h"
#include "support/GuiShellParts.h"
#include "support/ManualScheduler.h"
#include "support/QtPrinters.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QClipboard>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QRegularExpression>
#include <QUuid>
#include <QWidget>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

QStringList delegateActivityNames(const QJsonArray& log)
{
    QStringList names;
    for (const QJsonValue& entry : log)
        names << entry.toObject().value("Name").toString();
    return names;
}

// One launch of the program in this process, over the shell's parts on the fresh home and a
// manual clock; every step and every call to a part built on the shell is written to the trace.
class DelegateLaunch {
public:
    explicit DelegateLaunch(tavrilen::test::ManualScheduler& scheduler, bool trayAvailable = false,
                            std::function<void(TRRoles&)> adjustRoles = {})
        : parts(scheduler)
        , trace(parts.trace)
        , center(parts.desktop)
    {
        defaults = std::make_unique<TRUserDefaults>(TRFolders::defaultsFile());
        if (adjustRoles)
            adjustRoles(parts.roles);
        delegate = std::make_unique<TRAppDelegate>(TRAppDelegate::Environment{
            *parts.settings,
            *defaults,
            *parts.log,
            *parts.files,
            scheduler,
            parts.notifications,
            parts.desktop,
            *parts.notificationWindow,
            parts.workspace,
            *parts.tracker,
            *parts.tooltip,
            parts.dispatch(),
            *parts.hotkeys,
            parts.endpoints,
            *parts.screenMaker,
            *parts.feedback,
            parts.selection(),
            parts.roles,
            [] { return false; },
            TRFolders::stateDir() + "/crash-records",
            QDBusConnection::sessionBus(),
            trayAvailable,
            [this](const QString& message, const QString& informative) {
                trace << "alert: " + message + " / " + informative;
            },
            [this] { trace << "terminate"; },
            [this](const QString& step) { trace << step; },
            {},
        });
    }

    bool launch()
    {
        delegate->applicationWillFinishLaunching();
        return delegate->applicationDidFinishLaunching();
    }

    tavrilen::test::ShellParts parts;
    QStringList& trace;
    tavrilen::test::RecordingNotificationCenter& center;
    std::unique_ptr<TRUserDefaults> defaults;
    std::unique_ptr<TRAppDelegate> delegate;
};

class AppDelegateTest : public ::testing::Test {
protected:
    void SetUp() override { home = tavrilen::test::useFreshHome(); }

    static void writeImage(const QString& path)
    {
        QDir().mkpath(QFileInfo(path).path());
        QImage pixels(24, 16, QImage::Format_RGB32);
        pixels.fill(QColor(40, 90, 200));
        ASSERT_TRUE(pixels.save(path, "PNG"));
    }

    QString home;
    tavrilen::test::ManualScheduler scheduler;
};

TEST_F(AppDelegateTest, StartUpRunsEveryStepInItsOrderWithEachPartInItsPlace)
{
    // What the last run left: temporary files (and a link to a file that is not ours), an image.
    const QString tmp = TRFolders::tmpDir();
    QDir().mkpath(tmp + "/folder/inner");
    QFile(tmp + "/folder/inner/a.png").open(QIODevice::WriteOnly);
    QFile(tmp + "/.hidden").open(QIODevice::WriteOnly);
    QFile(home + "/keep.txt").open(QIODevice::WriteOnly);
    QFile::link(home + "/keep.txt", tmp + "/link");
    writeImage(TRFolders::stateDir() + "/last image.png");
    writeImage(home + "/queued.png");

    DelegateLaunch launch(scheduler);
    QStringList& trace = launch.trace;
    launch.delegate->registerAction("Capture Area", [&trace] { trace << "action Capture Area"; });
    launch.delegate->handleLaunchArguments({"queued.png", "--action", "Capture Area"}, home);
    ASSERT_TRUE(launch.launch());
    const QStringList beforeTimers = trace;
    scheduler.advance(0ms);

    const auto& edited = launch.parts.fakes.editor.images;
    ASSERT_EQ(edited.size(), 1u);
    EXPECT_TRUE(edited[0]->title().value_or("").startsWith("queued")) << edited[0]->title().value_or("").toStdString();
    const QStringList expected{
        "set the product name",
        "remove dont_show",
        "become the notification centre's delegate",
        "close the colour panel",
        "editor: closeColorPanel",
        "create the URL-scheme handler",
        "urlSchemes: setupDefaultSchemes",
        "fixDefaultsIfNeeded",
        "set the tooltip delay",
        "catchAllExceptions",
        "updateLaunchCounter",
        "create the image editor",
        "editor: loadWindow",
        "schedule checkForLastImage",
        "Application start",
        "close the colour panel",
        "editor: closeColorPanel",
        "create the status item",
        "create the status menu",
        "Status Menu Item created",
        "give the drop zone the status item",
        "dropZone: setStatusItemView no tray",
        "open the queued image",
        "editor: setImage " + *edited[0]->title(),
        "editor: show",
        "empty the temporary folder",
        "schedule the rate-us prompt",
        "mark initialised",
        "urlSchemes: setAppInitialized 1",
        "action Capture Area",
        "initGATracker",
        "analytics: initTracker",
        "sleepNotifications",
        "route the launch notification",
        "attach the request queue to the progress line",
        "show the start-up tooltip",
        "create the analytics client id",
        "Preparations finished",
        "record the version",
        "clear Dropbox once for 3.4.3",
        "checkForOTN",
        "serverNotices: checkForOTN",
    };
    EXPECT_EQ(beforeTimers, expected);
    EXPECT_EQ(trace.mid(beforeTimers.size()), QStringList());

    // The status menu printed and bound the hot keys; the progress line is attached and hidden.
    TRStatusMenu* menu = launch.delegate->statusMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(menu->captureAreaItem()->shortcut().isEmpty());
    EXPECT_TRUE(launch.parts.settings->hotkeyCroppedScreen()->action());
    EXPECT_FALSE(menu->progressItem()->isVisible());
    // On the next turn of the event loop: the start-up tooltip.
    EXPECT_TRUE(launch.parts.tooltip->isVisible());
    EXPECT_EQ(launch.parts.tooltip->text(), "Drop here");

    // The menu offers the editor from the start; one second later the last session's image
    // goes to it, unshown.
    trace.clear();
    EXPECT_TRUE(menu->showTavrilenItem()->isVisible());
    scheduler.advance(1s);
    ASSERT_EQ(trace.size(), 1);
    EXPECT_TRUE(trace[0].startsWith("editor: setImage ")) << trace[0].toStdString();
    ASSERT_EQ(edited.size(), 2u);
    EXPECT_EQ(edited[1]->fromLastSession(), 1);
    EXPECT_TRUE(menu->showTavrilenItem()->isVisible());

    const QStringList activities = delegateActivityNames(launch.parts.log->activityLog());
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
    EXPECT_EQ(launch.parts.settings->systemAndApp()->launchCount(), 1u);
    EXPECT_EQ(launch.parts.settings->prevVersion(), launch.parts.settings->currentVersion());
    EXPECT_TRUE(launch.delegate->isAppInitialized());
    EXPECT_EQ(launch.center.delegate, launch.delegate.get());
}

TEST_F(AppDelegateTest, WithoutTheirPartsTheStepsPassThemOverAndTheirCommandsAreDisabled)
{
    writeImage(TRFolders::stateDir() + "/last image.png");
    DelegateLaunch launch(scheduler, false, [](TRRoles& roles) { roles = TRRoles{}; });
    launch.delegate->handleLaunchArguments({"tavrilen://open"}, home);
    ASSERT_TRUE(launch.launch());
    scheduler.advance(2s);
    // Only the steps themselves: no part was called.
    for (const QString& line : launch.trace)
        EXPECT_FALSE(line.contains(": ")) << line.toStdString();
    EXPECT_TRUE(launch.trace.contains("Preparations finished"));
    EXPECT_FALSE(launch.delegate->statusMenu()->showTavrilenItem()->isVisible()); // there is no editor to show
    EXPECT_TRUE(delegateActivityNames(launch.parts.log->errorLog()).contains("URL not handled"));

    // The window that stands in for the tray says which commands wait for their part.
    QWidget* window = launch.delegate->commandsWindow();
    ASSERT_NE(window, nullptr);
    QStringList disabled;
    for (auto* button : window->findChildren<QPushButton*>())
        if (!button->isEnabled())
            disabled << button->text();
    EXPECT_EQ(disabled, QStringList({"Record Video", "Open from Clipboard", "Open…", "Drop Zone…", "Preferences…",
                                     "About Tavrilen", "Contact Support"}));
}

TEST_F(AppDelegateTest, WithoutATrayTheProgramSaysSoAndShowsItsCommandsInAWindow)
{
    DelegateLaunch launch(scheduler, false);
    ASSERT_TRUE(launch.launch());
    EXPECT_FALSE(launch.delegate->hasTrayIcon());
    ASSERT_EQ(launch.center.delivered.size(), 1);
    EXPECT_TRUE(launch.center.delivered.at(0).informativeText.contains("no tray"));
    QWidget* window = launch.delegate->commandsWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    QStringList buttons;
    for (auto* button : window->findChildren<QPushButton*>()) {
        buttons << button->text();
        EXPECT_TRUE(button->isEnabled()) << button->text().toStdString();
    }
    // The status menu's commands, without the progress line and what is not offered yet.
    EXPECT_EQ(buttons, QStringList({"Capture Area", "Capture Fullscreen", "Record Video", "Open from Clipboard",
                                    "Open…", "Drop Zone…", "Show Image Editor", "Tavrilen Storage", "Preferences…",
                                    "About Tavrilen", "Contact Support", "Quit"}));
}

TEST_F(AppDelegateTest, TheFirstLaunchPassesTheDefaultsCheckAndAnUnwritableFileEndsStartUp)
{
    {
        DelegateLaunch first(scheduler);
        ASSERT_FALSE(QFile::exists(TRFolders::defaultsFile()));
        EXPECT_TRUE(first.launch());
        EXPECT_FALSE(first.trace.contains("terminate"));
        EXPECT_TRUE(QFileInfo(TRFolders::defaultsFile()).isFile());
    }

    tavrilen::test::useFreshHome();
    QDir().mkpath(TRFolders::defaultsFile()); // a folder where the file has to be
    DelegateLaunch broken(scheduler);
    EXPECT_FALSE(broken.launch());
    const QStringList& trace = broken.trace;
    ASSERT_GE(trace.size(), 3);
    // The alert names the cause, which used to be only in the error log.
    EXPECT_EQ(trace.mid(trace.size() - 3),
              QStringList({"fixDefaultsIfNeeded",
                           "alert: Tavrilen cannot save its settings. / " + TRFolders::defaultsFile()
                               + " is a folder where the settings file belongs. Mend this, then start Tavrilen again.",
                           "terminate"}));
    EXPECT_FALSE(delegateActivityNames(broken.parts.log->activityLog()).contains("Application start"));
}

TEST_F(AppDelegateTest, TheRateUsPromptComesOnlyAtTheThirdLaunchAndTheVersionIsRecordedOnce)
{
    QList<int> promptsPerLaunch;
    QVariant updateTime;
    for (int run = 1; run <= 4; ++run) {
        DelegateLaunch launch(scheduler);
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
    DelegateLaunch launch(scheduler);
    ASSERT_TRUE(launch.launch());
    QStringList& trace = launch.trace;
    int flushPosts = 0;
    launch.parts.notifications.addObserver(TRNotificationName::flushAllSettingsOnClose, launch.delegate.get(),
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
    EXPECT_EQ(trace,
              QStringList({"analytics: awakeFromSleep", "uploads: reprofileQueue", "serverNotices: checkForOTN"}));
    logind.unregisterService(TRSleepWatcher::serviceName);
    QDBusConnection::disconnectFromBus(name);

    trace.clear();
    launch.delegate->applicationWillTerminate();
    QApplication::processEvents();
    EXPECT_EQ(flushPosts, 1);
    EXPECT_EQ(trace, QStringList({"analytics: saveEventsLocaly"}));
    // The activities wait for no timer at quit.
    QFile file(launch.parts.log->activityLogPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(
        delegateActivityNames(QJsonDocument::fromJson(file.readAll()).array()).contains("Preparations finished"));
}

TEST_F(AppDelegateTest, ClicksOnNotificationsReachThePartsTheyName)
{
    writeImage(home + "/clicked.png");
    DelegateLaunch launch(scheduler);
    ASSERT_TRUE(launch.launch());
    QStringList& trace = launch.trace;
    struct Case {
        QVariantMap userInfo;
        QStringList expected;
    };
    const QList<Case> cases{
        {{{TRNotificationWindow::actionKey, TRNotificationWindow::awsAction}},
         {"preferences: showAtAccountWithSelectedService 4"}},
        {{{TRNotificationWindow::actionKey, TRNotificationWindow::openSettingsAction}},
         {"preferences: showAtGeneralSettings"}},
        {{{TRNotificationWindow::typeKey, TRNotificationWindow::openImageEditorWithPath},
          {TRNotificationWindow::pathKey, home + "/clicked.png"}},
         {"editor: setImage clicked", "editor: show"}},
    };
    for (const Case& c : cases) {
        trace.clear();
        TRUserNotification notification;
        notification.userInfo = c.userInfo;
        launch.delegate->userNotificationCenterDidActivateNotification(notification,
                                                                       TRNotificationActivation::ContentsClicked);
        EXPECT_EQ(trace, c.expected);
    }
}

} // namespace

TEST_F(AppDelegateTest, EveryMenuCommandRunsByItsNameAndOneWithoutItsPartSaysSo)
{
    DelegateLaunch bare(scheduler, false, [](TRRoles& roles) { roles = TRRoles{}; });
    ASSERT_TRUE(bare.launch());
    bare.center.delivered.clear();
    // Names as a user types them: any case, with the menu's ellipsis or without.
    bare.delegate->performAction("tavrilen storage");
    EXPECT_EQ(bare.parts.workspace.opened, QList<QUrl>{bare.parts.endpoints.url(TREndpoints::makerSite, "/list")});
    for (const char* name : {"Preferences…", "record video", "Open...", "Contact Support", "Upload from Clipboard",
                             "Open from Clipboard", "Show Image Editor"})
        bare.delegate->performAction(name);
    bare.delegate->performAction("No Such Command");
    // Names no command has are told at once; the missing parts once the event is handled.
    EXPECT_EQ(bare.center.texts(), QStringList{"There is no command named \"No Such Command\"."});
    bare.center.delivered.clear();
    scheduler.advance(0ms);
    EXPECT_EQ(bare.center.texts(), (QStringList{
                                       "The command \"Preferences\" is not available in this version.",
                                       "The command \"Record Video\" is not available in this version.",
                                       "The command \"Open\" is not available in this version.",
                                       "The command \"Contact Support\" is not available in this version.",
                                       "The command \"Upload from Clipboard\" is not available in this version.",
                                       "The command \"Open from Clipboard\" is not available in this version.",
                                       "The command \"Show Image Editor\" is not available in this version.",
                                   }));
    EXPECT_EQ(delegateActivityNames(bare.parts.log->errorLog()).count("Action not available"), 7);

    // A script's long list: every name logged, each told once.
    bare.center.delivered.clear();
    QStringList many;
    for (int i = 0; i < 500; ++i)
        many << "Record Video" << QString("Missing %1").arg(i % 5) << "Nothing";
    bare.delegate->handleLaunchArguments(QStringList{many}.replaceInStrings(QRegularExpression("^"), "--action="),
                                         home);
    scheduler.advance(0ms);
    EXPECT_EQ(bare.center.texts(),
              (QStringList{"There are no commands named \"Missing 0\", \"Nothing\", \"Missing 1\" and 3 more.",
                           "The command \"Record Video\" is not available in this version."}));
}

TEST_F(AppDelegateTest, TheClipboardCommandsOpenOrUploadByTheirNamesWhateverTheMode)
{
    DelegateLaunch launch(scheduler);
    ASSERT_TRUE(launch.launch());
    launch.parts.settings->advanced()->setOpenFromClipboard(true);
    QApplication::clipboard()->setImage(QImage(20, 10, QImage::Format_RGB32));
    launch.trace.clear();
    launch.delegate->performAction("Upload from Clipboard");
    launch.delegate->performAction("Open from Clipboard");
    ASSERT_EQ(launch.parts.fakes.uploads.images.size(), 1u);
    EXPECT_EQ(launch.parts.fakes.uploads.images[0]->bitmap().size(), QSize(20, 10));
    ASSERT_EQ(launch.parts.fakes.editor.images.size(), 1u);
    EXPECT_TRUE(launch.trace.contains("editor: show")) << launch.trace.join(", ").toStdString();
}
