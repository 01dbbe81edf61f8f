#include "shell/TRAppDelegate.h"

#include "capture/TRCaptureFeedback.h"
#include "capture/TRCroppedController.h"
#include "capture/TRScreenMaker.h"
#include "foundation/StringHelpers.h"
#include "foundation/TRDarkTheme.h"
#include "foundation/TREndpoints.h"
#include "foundation/TRFolders.h"
#include "foundation/TRLogManager.h"
#include "foundation/TRNotificationCenter.h"
#include "foundation/TRStrings.h"
#include "foundation/TRUserDefaults.h"
#include "image/TRFileManager.h"
#include "image/TRImageEditorLink.h"
#include "platform/TRFreedesktopNotifications.h"
#include "platform/TRSleepWatcher.h"
#include "platform/TRWorkspace.h"
#include "settings/TRSettingsManager.h"
#include "shell/TRAfterCaptureDispatch.h"
#include "shell/TRCrashLog.h"
#include "shell/TRHotkeyManager.h"
#include "shell/TRLaunchArguments.h"
#include "shell/TRNotificationWindow.h"
#include "shell/TRSelectionEnvironment.h"
#include "shell/TRStatusItemView.h"
#include "shell/TRStatusMenu.h"
#include "shell/TRToolTipDelayStyle.h"
#include "upload/TRProgressTracker.h"

#include <QApplication>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QVBoxLayout>

namespace {
const QString trDontShowKey = QStringLiteral("dont_show");
const QString trDefaultsCheckKey = QStringLiteral("check_is_defaults_fine");
const QString trToolTipDelayKey = QStringLiteral("NSInitialToolTipDelay");
const QString trClientIdKey = QStringLiteral("TRUE_MGUID");
const QString trUpdateTimeKey = QStringLiteral("update_time");
const QString trDropboxResetVersion = QStringLiteral("3.4.3");

QString trLocalized(int language, const QString& english, const QString& russian)
{
    return language == 1 ? russian : english;
}
} // namespace

TRAppDelegate::Services TRAppDelegate::defaultServices()
{
    Services services;
    services.settings = []() -> TRSettingsManager& { return TRSettingsManager::instance(); };
    services.defaults = []() -> TRUserDefaults& { return TRUserDefaults::instance(); };
    services.log = []() -> TRLogManager& { return TRLogManager::instance(); };
    services.fileManager = []() -> TRFileManager& { return TRFileManager::instance(); };
    services.notificationWindow = []() -> TRNotificationWindow& { return TRNotificationWindow::instance(); };
    services.notificationCenter = []() -> TRUserNotificationCenter& { return TRFreedesktopNotifications::instance(); };
    services.workspace = []() -> TRWorkspace& { return TRWorkspace::instance(); };
    services.scheduler = &TRScheduler::instance();
    services.systemBus = [] { return QDBusConnection::systemBus(); };
    services.trayAvailable = [] { return QSystemTrayIcon::isSystemTrayAvailable(); };
    services.fatalAlert = [](const QString& message, const QString& informativeText) {
        QMessageBox alert(QMessageBox::Critical, TRFolders::productName(), message, QMessageBox::Ok);
        alert.setInformativeText(informativeText);
        alert.exec();
    };
    services.terminate = [] {
        // Start-up runs before the event loop: the exit waits for it to start.
        QMetaObject::invokeMethod(
            qApp, [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
    };
    return services;
}

TRAppDelegate::TRAppDelegate(Services services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
{
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationInactive)
                applicationDidResignActive();
        });
    }
}

TRAppDelegate::~TRAppDelegate()
{
    if (m_statusMenu)
        TRProgressTracker::instance().setDisplay(nullptr);
    if (m_router)
        m_services.notificationCenter().setDelegate(nullptr);
}

TRNotificationRouter& TRAppDelegate::notificationRouter()
{
    if (!m_router)
        m_router = std::make_unique<TRNotificationRouter>(m_services.notificationCenter(), m_services.workspace(),
                                                          m_services.log(), [this] { return ownFolders(); });
    return *m_router;
}

void TRAppDelegate::registerAction(const QString& name, std::function<void()> action)
{
    m_actions.insert(name, std::move(action));
}

void TRAppDelegate::step(const QString& name)
{
    if (m_services.trace)
        m_services.trace(name);
}

void TRAppDelegate::applicationWillFinishLaunching()
{
    step(QStringLiteral("set the product name"));
    TRFolders::setProductName(QStringLiteral("Tavrilen"));

    // Every request makes its own session without a cache, so the reset has nothing shared to
    // clear; what it still does is create the settings manager, right after the product name.
    step(QStringLiteral("reset the network session"));
    m_services.settings();

    step(QStringLiteral("remove dont_show"));
    TRUserDefaults& defaults = m_services.defaults();
    defaults.remove(trDontShowKey);
    defaults.sync();

    step(QStringLiteral("become the notification centre's delegate"));
    m_services.notificationCenter().setDelegate(this);
    notificationRouter();

    step(QStringLiteral("close the colour panel"));
    if (m_hooks.closeColorPanel)
        m_hooks.closeColorPanel();

    step(QStringLiteral("create the URL-scheme handler"));
    if (m_hooks.createURLSchemeHandler)
        m_hooks.createURLSchemeHandler();
}

bool TRAppDelegate::applicationDidFinishLaunching()
{
    step(QStringLiteral("fixDefaultsIfNeeded"));
    if (!fixDefaultsIfNeeded())
        return false;

    step(QStringLiteral("empty the URL cache"));
    if (m_hooks.emptyURLCache)
        m_hooks.emptyURLCache();

    step(QStringLiteral("delete the Slack cookies"));
    if (m_hooks.deleteSlackCookies)
        m_hooks.deleteSlackCookies();

    step(QStringLiteral("set the tooltip delay"));
    TRUserDefaults& defaults = m_services.defaults();
    defaults.setValue(trToolTipDelayKey, toolTipDelayMs);
    defaults.sync();
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        QApplication::setStyle(new TRToolTipDelayStyle(toolTipDelayMs));

    step(QStringLiteral("catchAllExceptions"));
    catchAllExceptions();

    step(QStringLiteral("register the Services provider"));
    if (m_hooks.registerServicesProvider)
        m_hooks.registerServicesProvider();

    step(QStringLiteral("updateLaunchCounter"));
    TRSettingsManager& settings = m_services.settings();
    settings.updateLaunchCounter();

    step(QStringLiteral("create the image editor"));
    if (m_hooks.createImageEditor)
        m_hooks.createImageEditor();

    step(QStringLiteral("schedule checkForLastImage"));
    m_services.scheduler->scheduledTimer(
        lastImageDelaySeconds, [this] { checkForLastImage(); }, false);

    step(QStringLiteral("create the capture singleton"));
    if (m_hooks.createScreenMaker)
        m_hooks.createScreenMaker();

    step(QStringLiteral("Application start"));
    TRLogManager& log = m_services.log();
    log.addActivity(QStringLiteral("Application start"), TR_LOG_ORIGIN);

    step(QStringLiteral("close the colour panel"));
    if (m_hooks.closeColorPanel)
        m_hooks.closeColorPanel();

    step(QStringLiteral("create the status item"));
    createStatusItem();

    step(QStringLiteral("create the status menu"));
    createStatusMenu();

    step(QStringLiteral("Status Menu Item created"));
    qInfo().noquote() << "Status Menu Item created";
    log.addActivity(QStringLiteral("Status Menu Item created"), TR_LOG_ORIGIN);

    step(QStringLiteral("initSystemMenu"));
    initSystemMenu();

    step(QStringLiteral("give the drop zone the status item"));
    if (m_hooks.setDropZoneStatusItem)
        m_hooks.setDropZoneStatusItem(m_theItem.get());

    step(QStringLiteral("open the queued image"));
    if (m_queuedFile) {
        const QString path = *std::exchange(m_queuedFile, std::nullopt);
        if (m_hooks.openImageInEditor)
            m_hooks.openImageInEditor(path);
    }

    step(QStringLiteral("empty the temporary folder"));
    emptyTemporaryFolder();

    step(QStringLiteral("schedule the rate-us prompt"));
    if (settings.isTimeForRatePopup())
        m_services.scheduler->scheduledTimer(
            rateUsDelaySeconds, [this] { rateUs(); }, false);

    step(QStringLiteral("mark initialised"));
    m_isAppInitialized = true;
    if (m_hooks.setURLSchemeHandlerInitialized)
        m_hooks.setURLSchemeHandlerInitialized();
    for (const QString& action : std::exchange(m_queuedActions, {}))
        performAction(action);

    step(QStringLiteral("initGATracker"));
    initGATracker();

    step(QStringLiteral("sleepNotifications"));
    sleepNotifications();

    step(QStringLiteral("route the launch notification"));
    if (m_launchNotification)
        notificationRouter().routeLaunchNotification(*std::exchange(m_launchNotification, std::nullopt));

    step(QStringLiteral("attach the request queue to the progress line"));
    if (m_hooks.attachProgressTracker)
        m_hooks.attachProgressTracker();

    step(QStringLiteral("show the start-up tooltip"));
    if (settings.appearance()->showStartupTooltip()) {
        const QString text = TRStrings::text(QStringLiteral("TagTooltip"), QStringLiteral("Drop here"));
        m_services.scheduler->singleShot(std::chrono::milliseconds(0), [this, text] {
            if (m_hooks.showStartupTooltip)
                m_hooks.showStartupTooltip(text);
        });
    }

    step(QStringLiteral("create the analytics client id"));
    if (!defaults.contains(trClientIdKey)) {
        defaults.setValue(trClientIdKey, TRString::UUID());
        defaults.sync();
    }

    step(QStringLiteral("Preparations finished"));
    qInfo().noquote() << "Preparations finished";
    log.addActivity(QStringLiteral("Preparations finished"), TR_LOG_ORIGIN);

    step(QStringLiteral("record the version"));
    if (settings.currentVersion() != settings.prevVersion()) {
        defaults.setValue(trUpdateTimeKey,
                          static_cast<double>(m_services.scheduler->now().toMSecsSinceEpoch()) / 1000.0);
        defaults.sync();
        settings.updateprevVersion();
        settings.flushSettings();
    }

    step(QStringLiteral("clear Dropbox once for 3.4.3"));
    if (settings.currentVersion() == trDropboxResetVersion && !defaults.contains(trDropboxResetVersion)) {
        defaults.setValue(trDropboxResetVersion, true);
        defaults.sync();
        if (m_hooks.clearDropboxAccount)
            m_hooks.clearDropboxAccount();
    }

    step(QStringLiteral("checkForOTN"));
    if (m_hooks.checkForOTN)
        m_hooks.checkForOTN();
    return true;
}

bool TRAppDelegate::fixDefaultsIfNeeded()
{
    if (QDir::homePath().isEmpty() || !QFileInfo(QDir::homePath()).isDir())
        return true; // nowhere to keep defaults: nothing to check
    // On the very first launch the defaults file does not exist yet: the check's own write
    // creates it, so a fresh installation passes. What fails is a file that cannot be
    // written, read back or cleaned.
    TRUserDefaults& defaults = m_services.defaults();
    defaults.setValue(trDefaultsCheckKey, QStringLiteral("1"));
    bool fine = defaults.sync() && defaults.value(trDefaultsCheckKey).toString() == QLatin1String("1");
    if (fine) {
        defaults.remove(trDefaultsCheckKey);
        fine = defaults.sync() && !defaults.contains(trDefaultsCheckKey) && QFileInfo(defaults.path()).isFile();
    }
    if (fine)
        return true;
    m_services.log().addError(QStringLiteral("Defaults check failed"),
                              QStringLiteral("%1 cannot be written and read back").arg(defaults.path()), std::nullopt,
                              TR_LOG_ORIGIN);
    if (m_services.fatalAlert)
        m_services.fatalAlert(
            QStringLiteral("Reboot the macOS or Tavrilen to fix the issues."),
            QStringLiteral("Looks like certain files related to our app were corrupted, deleted or edited."));
    if (m_services.terminate)
        m_services.terminate();
    return false;
}

void TRAppDelegate::catchAllExceptions()
{
    TRLogManager& log = m_services.log();
    const QString path
        = m_services.crashRecordPath.isEmpty() ? TRCrashLog::defaultRecordPath() : m_services.crashRecordPath;
    // What the previous run's handlers recorded becomes error-log entries now.
    if (!TRCrashLog::isInstalled())
        TRCrashLog::mergeRecords(path, log);
    if (!TRCrashLog::install(path, log))
        log.addError(QStringLiteral("Crash logging not installed"),
                     QStringLiteral("the record file %1 cannot be opened").arg(path), std::nullopt, TR_LOG_ORIGIN);
}

void TRAppDelegate::createStatusItem()
{
    if (!(m_services.trayAvailable && m_services.trayAvailable()))
        return;
    m_theItem = std::make_unique<QSystemTrayIcon>(QIcon(QStringLiteral(":/icons/tavrilen.svg")));
    m_theItem->setToolTip(TRFolders::productName());
    TRNotificationWindow::setStatusItemView(m_theItem.get());
}

void TRAppDelegate::makeStatusItemView()
{
    if (m_statusItemView)
        return;
    TRScheduler& scheduler = m_services.scheduler ? *m_services.scheduler : TRScheduler::instance();
    m_statusItemView = std::make_unique<TRStatusItemView>(TRStatusItemView::Environment{
        scheduler, TRNotificationCenter::instance(), [] { return TRDarkTheme::isDarkMode(); }});
    m_statusItemView->setStatusItem(m_theItem.get());
}

void TRAppDelegate::createStatusMenu()
{
    makeStatusItemView();
    TRScheduler& scheduler = m_services.scheduler ? *m_services.scheduler : TRScheduler::instance();
    TRStatusMenu::Commands commands;
    commands.imageAction
        = [](const std::shared_ptr<TRImage>& image) { TRAfterCaptureDispatch::instance().imageAction(image); };
    commands.imageActionWithAction = [](const std::shared_ptr<TRImage>& image, int action) {
        TRAfterCaptureDispatch::instance().imageAction(image, action);
    };
    commands.makeCroppedController
        = [] { return std::make_shared<TRCroppedController>(TRSelectionEnvironment::shared()); };
    commands.openImageInEditor = [](const std::shared_ptr<TRImage>& image) {
        if (auto* editor = TRImageEditorLink::instance()) {
            editor->setImage(image);
            editor->show();
        }
    };
    commands.showImageEditor = [] {
        if (auto* editor = TRImageEditorLink::instance())
            editor->show();
    };
    commands.openVideo = [this](const QString& path) { openVideoAtPath(path); };
    commands.playSound = [](const QString& sound) { TRCaptureFeedback::instance().playSound(sound); };
    commands.showTextMessage = [this](const QString& text) { m_services.notificationWindow().showTextMessage(text); };
    commands.hideNotificationWindow = [this] { m_services.notificationWindow().hide(); };
    auto menu = std::make_unique<TRStatusMenu>(
        TRStatusMenu::Environment{m_services.settings(), TRNotificationCenter::instance(), scheduler,
                                  TRHotkeyManager::instance(), TRProgressTracker::instance(), TREndpoints::instance(),
                                  []() -> TRScreenMaker& { return TRScreenMaker::instance(); }},
        std::move(commands));
    m_statusMenu = menu.get();
    m_trayMenu = std::move(menu);
    m_statusMenu->setStatusItemView(m_statusItemView.get());
    // The status menu's own steps, unless a part has put its own in their place.
    if (!m_hooks.printHotkeys)
        m_hooks.printHotkeys = [this] { m_statusMenu->printHotkeys(); };
    if (!m_hooks.registerHotKeys)
        m_hooks.registerHotKeys = [this] { m_statusMenu->registerHotKeys(); };
    if (!m_hooks.imageEditorDidOpen)
        m_hooks.imageEditorDidOpen = [this] { m_statusMenu->imageEditorDidOpen(); };
    if (!m_hooks.cancelForegroundActions)
        m_hooks.cancelForegroundActions = [this] { m_statusMenu->cancelForegroundActions(); };
    if (!m_hooks.attachProgressTracker)
        m_hooks.attachProgressTracker = [this] {
            // The request queue joins here once it exists; the first refresh hides the line.
            TRProgressTracker::instance().setDisplay(m_statusMenu);
            TRProgressTracker::instance().progressChanged();
        };
    printHotkeys();
    registerHotKeys();
    if (m_theItem) {
        m_statusItemView->setMenu(m_trayMenu.get());
        m_theItem->show();
        return;
    }
    showCommandsWindow();
}

void TRAppDelegate::showCommandsWindow()
{
    // Without a tray host the program says so and keeps its commands reachable in a window.
    const int language = TRSettingsManager::getSystemLanguage();
    m_services.notificationWindow().showTextMessage(trLocalized(
        language,
        QStringLiteral("This desktop has no tray: %1's commands are in its window.").arg(TRFolders::productName()),
        QStringLiteral("На этом рабочем столе нет трея: команды %1 — в его окне.").arg(TRFolders::productName())));
    m_commandsWindow = std::make_unique<QWidget>();
    m_commandsWindow->setWindowTitle(TRFolders::productName());
    m_commandsWindow->setWindowIcon(QIcon(QStringLiteral(":/icons/tavrilen.svg")));
    auto* layout = new QVBoxLayout(m_commandsWindow.get());
    for (QAction* action : m_trayMenu->actions()) {
        if (action->isSeparator() || !action->isVisible() || action->menu() || action == m_statusMenu->progressItem()
            || action == m_statusMenu->progressCancelItem())
            continue;
        auto* button = new QPushButton(action->text(), m_commandsWindow.get());
        connect(button, &QPushButton::clicked, action, &QAction::trigger);
        layout->addWidget(button);
    }
    m_commandsWindow->show();
}

bool TRAppDelegate::emptyTemporaryFolder()
{
    // Files handed to other programs are not in it; they go only once they are old.
    m_services.fileManager().removeOldHandedOutFiles();
    return m_services.fileManager().cleanDirectory(m_services.settings().tmpDir());
}

void TRAppDelegate::checkForLastImage()
{
    const QString path = TRFolders::stateDir() + QStringLiteral("/last image.png");
    if (!QFileInfo::exists(path))
        return;
    imageEditorDidOpen();
    if (m_hooks.openLastImage)
        m_hooks.openLastImage(path);
}

void TRAppDelegate::initGATracker()
{
    if (m_hooks.initGATracker)
        m_hooks.initGATracker();
}

void TRAppDelegate::sleepNotifications()
{
    if (!m_services.systemBus)
        return;
    m_sleepWatcher = std::make_unique<TRSleepWatcher>(m_services.systemBus());
    connect(m_sleepWatcher.get(), &TRSleepWatcher::didWake, this, &TRAppDelegate::receiveWakeNote);
    connect(m_sleepWatcher.get(), &TRSleepWatcher::willSleep, this, &TRAppDelegate::receiveSleepNote);
}

void TRAppDelegate::initSystemMenu()
{
    if (m_hooks.initSystemMenu)
        m_hooks.initSystemMenu();
}

void TRAppDelegate::receiveWakeNote()
{
    m_services.settings(); // no shared network session to reset (see will-finish)
    if (m_hooks.awakeFromSleep)
        m_hooks.awakeFromSleep();
    if (m_hooks.reprofileQueue)
        m_hooks.reprofileQueue();
    if (m_hooks.checkForOTN)
        m_hooks.checkForOTN();
}

void TRAppDelegate::receiveSleepNote()
{
}

void TRAppDelegate::applicationDidResignActive()
{
    if (m_hooks.cancelForegroundActions)
        m_hooks.cancelForegroundActions();
}

void TRAppDelegate::applicationWillTerminate()
{
    TRNotificationCenter::instance().post(TRNotificationName::flushAllSettingsOnClose);
    if (m_hooks.saveEventsLocaly)
        m_hooks.saveEventsLocaly();
    // Activities wait a few seconds before they are written, errors are on their way: a quit
    // must not lose them.
    TRLogManager& log = m_services.log();
    log.flushActivity();
    log.flushError();
}

void TRAppDelegate::registerHotKeys()
{
    if (m_hooks.registerHotKeys)
        m_hooks.registerHotKeys();
}

void TRAppDelegate::printHotkeys()
{
    if (m_hooks.printHotkeys)
        m_hooks.printHotkeys();
}

void TRAppDelegate::imageEditorDidOpen()
{
    if (m_hooks.imageEditorDidOpen)
        m_hooks.imageEditorDidOpen();
}

void TRAppDelegate::showGlobalOpenFileDialog()
{
    if (m_hooks.showGlobalOpenFileDialog)
        m_hooks.showGlobalOpenFileDialog();
}

void TRAppDelegate::goAndRateUs()
{
    if (m_hooks.goAndRateUs)
        m_hooks.goAndRateUs();
}

void TRAppDelegate::rateUs()
{
    m_services.notificationWindow().showRateUsMessage();
}

void TRAppDelegate::openVideoAtPath(const QString& path)
{
    m_services.scheduler->singleShot(std::chrono::milliseconds(0), [this, path] {
        if (m_hooks.openVideo)
            m_hooks.openVideo(path);
    });
}

void TRAppDelegate::restoreDefaultMenu()
{
    if (m_hooks.restoreDefaultMenu)
        m_hooks.restoreDefaultMenu();
}

void TRAppDelegate::sendGAMessage(const QString& category, const QString& action, const QString& label, qint64)
{
    const auto orNone = [](const QString& text) { return text.isEmpty() ? QStringLiteral("none") : text; };
    if (m_hooks.trackEvent)
        m_hooks.trackEvent(orNone(category), orNone(action), orNone(label));
}

bool TRAppDelegate::applicationOpenFile(const QString& path)
{
    if (m_isAppInitialized) {
        m_queuedFile.reset();
        if (m_hooks.openImageInEditor)
            m_hooks.openImageInEditor(path);
    } else {
        m_queuedFile = path;
    }
    return true;
}

void TRAppDelegate::handleLaunchArguments(const QStringList& arguments, const QString& workingDirectory)
{
    const TRLaunchArguments launch = TRLaunchArguments::parse(arguments, workingDirectory);
    TRLogManager& log = m_services.log();
    for (const QString& option : launch.unknownOptions)
        log.addError(QStringLiteral("Unknown option"),
                     QStringLiteral("\"%1\" is not an option of the program").arg(option), std::nullopt, TR_LOG_ORIGIN);
    for (const QString& file : launch.files)
        applicationOpenFile(file);
    for (const QUrl& url : launch.urls) {
        if (m_hooks.handleURL)
            m_hooks.handleURL(url);
        else
            log.addError(
                QStringLiteral("URL not handled"),
                QStringLiteral("nothing handles %1").arg(url.toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery)),
                std::nullopt, TR_LOG_ORIGIN);
    }
    for (const QString& action : launch.actions)
        performAction(action);
    // A plain second start: the window with the commands comes forward when there is one.
    if (arguments.isEmpty() && m_commandsWindow) {
        m_commandsWindow->show();
        m_commandsWindow->raise();
        m_commandsWindow->activateWindow();
    }
}

void TRAppDelegate::performAction(const QString& name)
{
    if (!m_isAppInitialized) {
        m_queuedActions << name;
        return;
    }
    const auto it = m_actions.constFind(name);
    if (it == m_actions.constEnd()) {
        m_services.log().addError(QStringLiteral("Unknown action"),
                                  QStringLiteral("no command is named \"%1\"").arg(name), std::nullopt, TR_LOG_ORIGIN);
        return;
    }
    (*it)();
}

void TRAppDelegate::userNotificationCenterDidActivateNotification(const TRUserNotification& notification,
                                                                  TRNotificationActivation activation)
{
    notificationRouter().didActivateNotification(notification, activation);
}

QStringList TRAppDelegate::ownFolders() const
{
    // The folders the program itself writes its files to (logs, temporary files, history,
    // captures, movies, downloads); the save panels' folder is the user's and may be anything.
    return {TRFolders::stateDir(),       TRFolders::tmpDir(),   TRFolders::thumbsDir(),
            TRFolders::defaultSaveDir(), TRFolders::movieDir(), TRFolders::downloadsDir()};
}
