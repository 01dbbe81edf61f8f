#pragma once

#include "capture/TRCroppedController.h"
#include "platform/TRUserNotificationCenter.h"
#include "shell/TRNotificationRouter.h"
#include "shell/TRRoles.h"
#include "shell/TRServiceController.h"

#include <QDBusConnection>
#include <QHash>
#include <QObject>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

class QMenu;
class QSystemTrayIcon;
class QWidget;
class TRActiveStateWatch;
class TRAfterCaptureDispatch;
class TRCaptureFeedback;
class TREndpoints;
class TRFileManager;
class TRHotkeyManager;
class TRLogManager;
class TRNotificationCenter;
class TRNotificationWindow;
class TRProgressTracker;
class TRScheduler;
class TRScreenMaker;
class TRSettingsManager;
class TRSleepWatcher;
class TRStatusItemView;
class TRStatusMenu;
class TRTagTooltipWindow;
class TRUserDefaults;
class TRWorkspace;

// The application's delegate: runs start-up in two steps (before and after launch finishes),
// reacts to wake, to losing the active state and to quitting, owns the tray icon and its menu
// (or, without a tray, a small window with the commands), takes the arguments of later starts,
// and routes clicks on the program's notifications.
class TRAppDelegate : public QObject, public TRUserNotificationCenterDelegate {
    Q_OBJECT
public:
    // What the delegate works with; the composition root builds it all.
    struct Environment {
        TRSettingsManager& settings;
        TRUserDefaults& defaults;
        TRLogManager& log;
        TRFileManager& fileManager;
        TRScheduler& scheduler;
        TRNotificationCenter& notifications;
        TRUserNotificationCenter& notificationCenter;
        TRNotificationWindow& notificationWindow;
        TRWorkspace& workspace;
        TRProgressTracker& tracker;
        TRTagTooltipWindow& tooltip;
        TRAfterCaptureDispatch& dispatch;
        // What the status menu captures with.
        TRHotkeyManager& hotkeys;
        TREndpoints& endpoints;
        TRScreenMaker& screenMaker;
        TRCaptureFeedback& feedback;
        TRCroppedController::Environment selection;
        // The parts built on the shell, where they are built.
        TRRoles roles;
        // Whether the desktop's appearance is dark (the tray icon turns white).
        std::function<bool()> isDarkMode;
        QString crashRecordPath;
        QDBusConnection systemBus; // where logind announces sleep and wake
        bool trayAvailable = false;
        // A modal alert; the program ends after it (terminate).
        std::function<void(const QString& message, const QString& informativeText)> fatalAlert;
        std::function<void()> terminate;
        // Called with the name of each start-up step as it begins (tests follow the order).
        std::function<void(const QString& step)> trace;
        // The launcher's startup id of the start whose arguments are handled (before they are).
        std::function<void(const QString& id)> startupId = {};
        // Asks whether the maker's site answers before the menu sends the user there (none: the
        // menu goes ahead unasked).
        std::function<void(const QUrl& site, std::function<void(const QString& failure)> answered)> siteCheck = {};
    };

    explicit TRAppDelegate(Environment environment, QObject* parent = nullptr);
    ~TRAppDelegate() override;

    TRNotificationRouter& notificationRouter() { return m_router; }
    // A command that "--action NAME" runs; names match in any case, with or without a
    // trailing ellipsis. The status menu's commands are registered at start-up.
    void registerAction(const QString& name, std::function<void()> action);
    static QString actionKey(const QString& name);

    // Platform callbacks.
    void applicationWillFinishLaunching();
    // False when the program has to end (the preferences check failed).
    bool applicationDidFinishLaunching();
    void applicationDidResignActive();
    void applicationWillTerminate();
    void receiveWakeNote();
    void receiveSleepNote();

    // Start-up operations.
    bool fixDefaultsIfNeeded();
    void checkForLastImage();
    void initGATracker();
    void sleepNotifications();
    void catchAllExceptions();

    // Offered to other parts.
    QMenu* trayMenu() const { return m_trayMenu.get(); }
    TRStatusMenu* statusMenu() const { return m_statusMenu; }
    TRStatusItemView* statusItemView() const { return m_statusItemView.get(); }
    QSystemTrayIcon* statusItem() const { return m_theItem.get(); }
    bool hasTrayIcon() const { return m_theItem != nullptr; }
    QWidget* commandsWindow() const { return m_commandsWindow.get(); }
    bool isAppInitialized() const { return m_isAppInitialized; }
    void registerHotKeys();
    void printHotkeys();
    void showGlobalOpenFileDialog();
    void goAndRateUs();
    void rateUs();
    void openVideoAtPath(const QString& path);
    QWidget* getRecordingWindow() const;
    void sendGAMessage(const QString& category, const QString& action, const QString& label, qint64 value);

    // A file opened with the program: kept until start-up can open it. Always true.
    bool applicationOpenFile(const QString& path);
    // The arguments of this start or of a later one (forwarded over the instance channel).
    void handleLaunchArguments(const QStringList& arguments, const QString& workingDirectory);
    void performAction(const QString& name);
    // In order; the names no command has are shown together once.
    void performActions(const QStringList& names);
    // The notification that started the program, when one did.
    void setLaunchNotification(const QVariantMap& userInfo) { m_launchNotification = userInfo; }

    void userNotificationCenterDidActivateNotification(const TRUserNotification& notification,
                                                       TRNotificationActivation activation) override;

    // The folders whose files a notification's link may open.
    QStringList ownFolders() const;

    static constexpr int toolTipDelayMs = 1500;
    static constexpr double lastImageDelaySeconds = 1.0;
    static constexpr double rateUsDelaySeconds = 0.3;

private:
    // Hands a movie to the viewer; false for any other file.
    bool openIfMovie(const QString& path);
    // A start-up step that always lets the start go on.
    static std::function<bool()> done(std::function<void()> step);
    void closeColorPanel();
    void logActivity(const QString& activity);
    void setToolTipDelay();
    // The queued actions run, and the parts that waited for the start hear it is done.
    void markInitialised();
    void createAnalyticsClientId();
    void recordVersion();
    void clearDropboxOnce();
    void createStatusItem();
    void createStatusMenu();
    void makeStatusItemView();
    void showCommandsWindow();
    bool emptyTemporaryFolder();
    void showStartupTooltip();
    void tellUnknownActions(const QStringList& names);

    Environment m_env;
    TRNotificationRouter m_router;
    // Files handed over for upload ("--upload").
    TRServiceController m_services;
    QHash<QString, std::function<void()>> m_actions;

    bool m_isAppInitialized = false;
    std::unique_ptr<QMenu> m_trayMenu;
    TRStatusMenu* m_statusMenu = nullptr; // m_trayMenu
    std::unique_ptr<TRStatusItemView> m_statusItemView;
    std::unique_ptr<QSystemTrayIcon> m_theItem;
    std::unique_ptr<QWidget> m_commandsWindow;
    std::unique_ptr<TRSleepWatcher> m_sleepWatcher;
    QStringList m_queuedActions;
    std::optional<QVariantMap> m_launchNotification;
    // The user leaving the program for another one cancels an area selection.
    std::unique_ptr<TRActiveStateWatch> m_activeState;
};
