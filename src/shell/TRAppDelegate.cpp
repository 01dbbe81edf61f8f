#include "shell/TRAppDelegate.h"

#include "foundation/StringHelpers.h"
#include "foundation/TRFolders.h"
#include "foundation/TRLogManager.h"
#include "foundation/TRNotificationCenter.h"
#include "foundation/TRScheduler.h"
#include "foundation/TRStrings.h"
#include "foundation/TRUserDefaults.h"
#include "image/TRFileManager.h"
#include "image/TRFilenameTemplate.h"
#include "image/TRImage.h"
#include "image/TRImageEditorLink.h"
#include "image/TRImageUploadLink.h"
#include "platform/TRSleepWatcher.h"
#include "settings/TRAdvancedSettingsItem.h"
#include "settings/TRSettingsManager.h"
#include "settings/TRSettingsWindowLink.h"
#include "shell/TRActiveStateWatch.h"
#include "shell/TRAfterCaptureDispatch.h"
#include "shell/TRAnalyticsLink.h"
#include "shell/TRAppIconEngine.h"
#include "shell/TRCrashLog.h"
#include "shell/TRDropZoneLink.h"
#include "shell/TRLaunchArguments.h"
#include "shell/TRNotificationWindow.h"
#include "shell/TRRecorderLink.h"
#include "shell/TRServerNoticesLink.h"
#include "shell/TRStatusItemView.h"
#include "shell/TRStartupSteps.h"
#include "shell/TRStatusMenu.h"
#include "shell/TRTagTooltipWindow.h"
#include "shell/TRToolTipDelayStyle.h"
#include "shell/TRURLSchemeLink.h"
#include "shell/TRVideoViewerLink.h"
#include "upload/TRProgressTracker.h"

#include <QApplication>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMimeDatabase>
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

TRAppDelegate::TRAppDelegate(Environment environment, QObject* parent)
    : QObject(parent)
    , m_env(std::move(environment))
    , m_router(m_env.notificationCenter, m_env.workspace, m_env.log, [this] { return ownFolders(); })
    , m_services({m_env.log, [this] { return m_env.roles.uploads; },
                  [this](const QString& path) {
                      return TRImage::initWithContentsOfFile(path,
                                                             m_env.settings.advanced()->applyTemplateToOpenedFiles(),
                                                             &TRFilenameTemplate::instance());
                  },
                  [this] { return m_env.settings.advanced()->applyTemplateToOpenedFiles(); },
                  [](const QString& itemName, const QString& type) {
                      return TRFilenameTemplate::instance().withItemName(itemName, type);
                  },
                  // As a capture is dealt with: code 0 (the clipboard, "Always Save", the editor).
                  [this](const std::shared_ptr<TRImage>& image) { m_env.dispatch.imageActionWhenReady(image, 0); },
                  [this](const QString& text) { m_env.notificationWindow.showTextMessage(text); }})
{
    TRNotificationRouter::Targets& targets = m_router.targets();
    if (TRSettingsWindowLink* preferences = m_env.roles.preferences) {
        targets.showAtAccounts = [preferences] { preferences->showAtAccounts(); };
        targets.showAtAccountWithSelectedService
            = [preferences](int service) { preferences->showAtAccountWithSelectedService(service); };
        targets.showAtGeneralSettings = [preferences] { preferences->showAtGeneralSettings(); };
    }
    // Qt reads every format the editor is handed, so the JPEG copy the other route makes first
    // is not needed here.
    targets.openImageInEditor = [this](const QString& path, bool) {
        if (auto image = TRImage::initWithContentsOfFile(path, false, nullptr))
            m_env.dispatch.openImageInEditor(image);
    };
    targets.userRatedApp = [this] {
        if (m_statusMenu)
            m_statusMenu->userRatedApp();
    };
    m_activeState = std::make_unique<TRActiveStateWatch>(qobject_cast<QGuiApplication*>(QCoreApplication::instance()),
                                                         [this] { applicationDidResignActive(); });
}

TRAppDelegate::~TRAppDelegate()
{
    m_env.tooltip.setStatusItem({});
    if (m_statusMenu) {
        m_env.tracker.setDisplay(nullptr);
        m_env.notificationWindow.setCancelProgress({});
    }
    m_env.notificationCenter.setDelegate(nullptr);
}

QString TRAppDelegate::actionKey(const QString& name)
{
    // Typed in a shell or a desktop's shortcut settings: any case, with or without the
    // menu's ellipsis.
    QString key = name.trimmed();
    if (key.endsWith(QChar(u'…')))
        key.chop(1);
    else if (key.endsWith(QLatin1String("...")))
        key.chop(3);
    return key.trimmed().toCaseFolded();
}

void TRAppDelegate::registerAction(const QString& name, std::function<void()> action)
{
    m_actions.insert(actionKey(name), std::move(action));
}

void TRAppDelegate::applicationWillFinishLaunching()
{
    // Every request makes its own session without a cache, so there is no shared session to
    // reset; the settings manager itself was made by the composition root.
    trRunStartupSteps(
        {
            {QStringLiteral("set the product name"),
             done([] { TRFolders::setProductName(QStringLiteral("Tavrilen")); })},
            {QStringLiteral("remove dont_show"), done([this] {
                 m_env.defaults.remove(trDontShowKey);
                 m_env.defaults.sync();
             })},
            {QStringLiteral("become the notification centre's delegate"),
             done([this] { m_env.notificationCenter.setDelegate(this); })},
            {QStringLiteral("close the colour panel"), done([this] { closeColorPanel(); })},
            {QStringLiteral("create the URL-scheme handler"), done([this] {
                 if (m_env.roles.urlSchemes)
                     m_env.roles.urlSchemes->setupDefaultSchemes();
             })},
        },
        m_env.trace);
}

bool TRAppDelegate::applicationDidFinishLaunching()
{
    // No shared URL cache exists (see applicationWillFinishLaunching), sign-ins happen in the
    // user's browser, so no cookie of the Slack site is kept here, and the desktop entry offers the
    // program for files and its URL schemes (what it is given arrives over the instance channel as
    // the arguments of a later start). Linux desktops give a tray program no application menu bar:
    // the tray menu and the windows' own menus stand in for it. The composition root made the
    // capture service with the other parts.
    return trRunStartupSteps(
        {
            {QStringLiteral("fixDefaultsIfNeeded"), [this] { return fixDefaultsIfNeeded(); }},
            {QStringLiteral("set the tooltip delay"), done([this] { setToolTipDelay(); })},
            {QStringLiteral("catchAllExceptions"), done([this] { catchAllExceptions(); })},
            {QStringLiteral("updateLaunchCounter"), done([this] { m_env.settings.updateLaunchCounter(); })},
            {QStringLiteral("create the image editor"), done([this] {
                 if (m_env.roles.editor)
                     m_env.roles.editor->loadWindow();
             })},
            {QStringLiteral("schedule checkForLastImage"), done([this] {
                 m_env.scheduler.scheduledTimer(
                     lastImageDelaySeconds, [this] { checkForLastImage(); }, false);
             })},
            {QStringLiteral("Application start"), done([this] { logActivity(QStringLiteral("Application start")); })},
            {QStringLiteral("close the colour panel"), done([this] { closeColorPanel(); })},
            {QStringLiteral("create the status item"), done([this] { createStatusItem(); })},
            {QStringLiteral("create the status menu"), done([this] { createStatusMenu(); })},
            {QStringLiteral("Status Menu Item created"), done([this] {
                 qInfo().noquote() << "Status Menu Item created";
                 logActivity(QStringLiteral("Status Menu Item created"));
             })},
            {QStringLiteral("give the drop zone the status item"), done([this] {
                 if (m_env.roles.dropZone)
                     m_env.roles.dropZone->setStatusItemView(m_statusItemView.get());
             })},
            {QStringLiteral("open the queued image"), done([this] { m_env.dispatch.runQueuedImage(); })},
            {QStringLiteral("empty the temporary folder"), done([this] { emptyTemporaryFolder(); })},
            {QStringLiteral("schedule the rate-us prompt"), done([this] {
                 if (m_env.settings.isTimeForRatePopup())
                     m_env.scheduler.scheduledTimer(
                         rateUsDelaySeconds, [this] { rateUs(); }, false);
             })},
            {QStringLiteral("mark initialised"), done([this] { markInitialised(); })},
            {QStringLiteral("initGATracker"), done([this] { initGATracker(); })},
            {QStringLiteral("sleepNotifications"), done([this] { sleepNotifications(); })},
            {QStringLiteral("route the launch notification"), done([this] {
                 if (m_launchNotification)
                     m_router.routeLaunchNotification(*std::exchange(m_launchNotification, std::nullopt));
             })},
            // The request queue joined the tracker when the composition root built it; the first
            // refresh hides the line while nothing runs.
            {QStringLiteral("attach the request queue to the progress line"), done([this] {
                 m_env.tracker.setDisplay(m_statusMenu);
                 m_env.tracker.progressChanged();
             })},
            {QStringLiteral("show the start-up tooltip"), done([this] {
                 if (m_env.settings.appearance()->showStartupTooltip())
                     showStartupTooltip();
             })},
            {QStringLiteral("create the analytics client id"), done([this] { createAnalyticsClientId(); })},
            {QStringLiteral("Preparations finished"), done([this] {
                 qInfo().noquote() << "Preparations finished";
                 logActivity(QStringLiteral("Preparations finished"));
             })},
            {QStringLiteral("record the version"), done([this] { recordVersion(); })},
            {QStringLiteral("clear Dropbox once for 3.4.3"), done([this] { clearDropboxOnce(); })},
            {QStringLiteral("checkForOTN"), done([this] {
                 if (m_env.roles.serverNotices)
                     m_env.roles.serverNotices->checkForOTN();
             })},
        },
        m_env.trace);
}

std::function<bool()> TRAppDelegate::done(std::function<void()> step)
{
    return [step = std::move(step)] {
        step();
        return true;
    };
}

void TRAppDelegate::closeColorPanel()
{
    if (m_env.roles.editor)
        m_env.roles.editor->closeColorPanel();
}

void TRAppDelegate::logActivity(const QString& activity)
{
    m_env.log.addActivity(activity, TR_LOG_ORIGIN);
}

void TRAppDelegate::setToolTipDelay()
{
    TRUserDefaults& defaults = m_env.defaults;
    // Written once: rewriting the same value would cost a synced write at every start.
    if (!defaults.contains(trToolTipDelayKey) || defaults.value(trToolTipDelayKey).toInt() != toolTipDelayMs) {
        defaults.setValue(trToolTipDelayKey, toolTipDelayMs);
        defaults.sync();
    }
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        QApplication::setStyle(new TRToolTipDelayStyle(toolTipDelayMs));
}

void TRAppDelegate::markInitialised()
{
    m_isAppInitialized = true;
    m_env.dispatch.setAppInitialized(true);
    if (m_env.roles.urlSchemes)
        m_env.roles.urlSchemes->setAppInitialized(true);
    performActions(std::exchange(m_queuedActions, {}));
}

void TRAppDelegate::createAnalyticsClientId()
{
    TRUserDefaults& defaults = m_env.defaults;
    if (!defaults.contains(trClientIdKey)) {
        defaults.setValue(trClientIdKey, TRString::UUID());
        defaults.sync();
    }
}

void TRAppDelegate::recordVersion()
{
    TRUserDefaults& defaults = m_env.defaults;
    TRSettingsManager& settings = m_env.settings;
    if (settings.currentVersion() != settings.prevVersion()) {
        defaults.setValue(trUpdateTimeKey, static_cast<double>(m_env.scheduler.now().toMSecsSinceEpoch()) / 1000.0);
        defaults.sync();
        settings.updateprevVersion();
        settings.flushSettings();
    }
}

void TRAppDelegate::clearDropboxOnce()
{
    TRUserDefaults& defaults = m_env.defaults;
    TRSettingsManager& settings = m_env.settings;
    if (settings.currentVersion() == trDropboxResetVersion && !defaults.contains(trDropboxResetVersion)) {
        defaults.setValue(trDropboxResetVersion, true);
        defaults.sync();
        settings.accounts()->dropbox()->clearAccount();
    }
}

void TRAppDelegate::showStartupTooltip()
{
    TRTagTooltipWindow& tooltip = m_env.tooltip;
    tooltip.setText(TRStrings::text(QStringLiteral("TagTooltip"), QStringLiteral("Drop here")));
    tooltip.setAction({});
    m_env.scheduler.singleShot(std::chrono::milliseconds(0), [&tooltip] { tooltip.show(); });
}

bool TRAppDelegate::fixDefaultsIfNeeded()
{
    if (QDir::homePath().isEmpty() || !QFileInfo(QDir::homePath()).isDir())
        return true; // nowhere to keep defaults: nothing to check
    // On the very first launch the defaults file does not exist yet: the check's own write
    // creates it, so a fresh installation passes. What fails is a file that cannot be
    // written, read back or cleaned.
    TRUserDefaults& defaults = m_env.defaults;
    defaults.setValue(trDefaultsCheckKey, QStringLiteral("1"));
    bool fine = defaults.sync() && defaults.value(trDefaultsCheckKey).toString() == QLatin1String("1");
    if (fine) {
        defaults.remove(trDefaultsCheckKey);
        fine = defaults.sync() && !defaults.contains(trDefaultsCheckKey) && QFileInfo(defaults.path()).isFile();
    }
    if (fine)
        return true;
    m_env.log.addError(QStringLiteral("Defaults check failed"), defaults.whyNotWritable(TRStrings::Language::English),
                       std::nullopt, TR_LOG_ORIGIN);
    // The alert says what is wrong, so that the user can mend it.
    const int language = TRStrings::getSystemLanguage();
    if (m_env.fatalAlert)
        m_env.fatalAlert(
            trLocalized(language, QStringLiteral("%1 cannot save its settings.").arg(TRFolders::productName()),
                        QStringLiteral("%1 не может сохранить свои настройки.").arg(TRFolders::productName())),
            trLocalized(language,
                        QStringLiteral("%1. Mend this, then start %2 again.")
                            .arg(defaults.whyNotWritable(TRStrings::Language::English), TRFolders::productName()),
                        QStringLiteral("%1. Исправьте это и запустите %2 снова.")
                            .arg(defaults.whyNotWritable(TRStrings::Language::Russian), TRFolders::productName())));
    if (m_env.terminate)
        m_env.terminate();
    return false;
}

void TRAppDelegate::catchAllExceptions()
{
    TRLogManager& log = m_env.log;
    const QString path = m_env.crashRecordPath.isEmpty() ? TRCrashLog::defaultRecordPath() : m_env.crashRecordPath;
    // What the previous run's handlers recorded becomes error-log entries now.
    if (!TRCrashLog::isInstalled())
        TRCrashLog::mergeRecords(path, log);
    if (!TRCrashLog::install(path, log))
        log.addError(QStringLiteral("Crash logging not installed"),
                     QStringLiteral("the record file %1 cannot be opened").arg(path), std::nullopt, TR_LOG_ORIGIN);
}

void TRAppDelegate::createStatusItem()
{
    if (!m_env.trayAvailable)
        return;
    // Its picture comes from the status item view before it is shown (createStatusMenu).
    m_theItem = std::make_unique<QSystemTrayIcon>();
    m_theItem->setToolTip(TRFolders::productName());
    m_env.notificationWindow.setStatusItemView(m_theItem.get());
    // The tag tooltip ("Drop here", "Image saved") opens under the icon.
    m_env.tooltip.setStatusItem([this] { return m_statusItemView ? m_statusItemView->screenRect() : QRect(); });
}

void TRAppDelegate::makeStatusItemView()
{
    if (m_statusItemView)
        return;
    m_statusItemView = std::make_unique<TRStatusItemView>(
        TRStatusItemView::Environment{m_env.scheduler, m_env.notifications, m_env.isDarkMode});
    m_statusItemView->setStatusItem(m_theItem.get());
}

void TRAppDelegate::createStatusMenu()
{
    makeStatusItemView();
    auto menu = std::make_unique<TRStatusMenu>(
        TRStatusMenu::Environment{m_env.settings, m_env.notifications, m_env.scheduler, m_env.hotkeys, m_env.tracker,
                                  m_env.endpoints, m_env.screenMaker, m_env.feedback, m_env.notificationWindow,
                                  m_env.workspace, m_env.dispatch, m_env.selection, m_env.roles});
    m_statusMenu = menu.get();
    m_trayMenu = std::move(menu);
    m_statusMenu->setStatusItemView(m_statusItemView.get());
    m_statusMenu->setSiteCheck(m_env.siteCheck);
    m_env.notificationWindow.setCancelProgress([this] { m_statusMenu->cancelProgress(); });
    printHotkeys();
    registerHotKeys();
    // "--action NAME" runs each menu command by its name; a hot key of the same name keeps its
    // own action (a full-screen capture from a hot key does not wait for a menu to close).
    for (TRStatusMenu::Command& command : m_statusMenu->commands())
        if (!m_actions.contains(actionKey(command.name)))
            registerAction(command.name, std::move(command.run));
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
    const int language = TRStrings::getSystemLanguage();
    m_env.notificationWindow.showTextMessage(trLocalized(
        language,
        QStringLiteral("This desktop has no tray: %1's commands are in its window.").arg(TRFolders::productName()),
        QStringLiteral("На этом рабочем столе нет трея: команды %1 — в его окне.").arg(TRFolders::productName())));
    m_commandsWindow = std::make_unique<QWidget>();
    m_commandsWindow->setWindowTitle(TRFolders::productName());
    m_commandsWindow->setWindowIcon(TRAppIconEngine::icon());
    auto* layout = new QVBoxLayout(m_commandsWindow.get());
    for (QAction* action : m_trayMenu->actions()) {
        if (action->isSeparator() || !action->isVisible() || action->menu() || action == m_statusMenu->progressItem()
            || action == m_statusMenu->progressCancelItem())
            continue;
        auto* button = new QPushButton(action->text(), m_commandsWindow.get());
        // A command whose part is missing is disabled here as in the menu.
        button->setEnabled(action->isEnabled());
        connect(action, &QAction::changed, button, [button, action] { button->setEnabled(action->isEnabled()); });
        connect(button, &QPushButton::clicked, action, &QAction::trigger);
        layout->addWidget(button);
    }
    m_commandsWindow->show();
}

bool TRAppDelegate::emptyTemporaryFolder()
{
    // Files handed to other programs are not in it; they go only once they are old.
    m_env.fileManager.removeOldHandedOutFiles();
    return m_env.fileManager.cleanDirectory(m_env.settings.tmpDir());
}

void TRAppDelegate::checkForLastImage()
{
    const QString path = TRFolders::stateDir() + QStringLiteral("/last image.png");
    // An editor already showing an image the user opened since the start keeps it.
    if (!m_env.roles.editor || m_env.roles.editor->isVisible() || !QFileInfo::exists(path))
        return;
    // A file that does not decode leaves the editor as it is.
    auto image = TRImage::initWithContentsOfFile(path, false, nullptr);
    if (!image)
        return;
    image->setFromLastSession(1);
    m_env.roles.editor->setImage(image);
}

void TRAppDelegate::initGATracker()
{
    if (m_env.roles.analytics)
        m_env.roles.analytics->initTracker();
}

void TRAppDelegate::sleepNotifications()
{
    m_sleepWatcher = std::make_unique<TRSleepWatcher>(m_env.systemBus);
    connect(m_sleepWatcher.get(), &TRSleepWatcher::didWake, this, &TRAppDelegate::receiveWakeNote);
    connect(m_sleepWatcher.get(), &TRSleepWatcher::willSleep, this, &TRAppDelegate::receiveSleepNote);
}

void TRAppDelegate::receiveWakeNote()
{
    // No shared network session to reset (see will-finish).
    if (m_env.roles.analytics)
        m_env.roles.analytics->awakeFromSleep();
    if (m_env.roles.uploads)
        m_env.roles.uploads->reprofileQueue();
    if (m_env.roles.serverNotices)
        m_env.roles.serverNotices->checkForOTN();
}

void TRAppDelegate::receiveSleepNote()
{
}

void TRAppDelegate::applicationDidResignActive()
{
    if (m_statusMenu)
        m_statusMenu->cancelForegroundActions();
}

void TRAppDelegate::applicationWillTerminate()
{
    m_env.notifications.post(TRNotificationName::flushAllSettingsOnClose);
    if (m_env.roles.analytics)
        m_env.roles.analytics->saveEventsLocaly();
    // Activities wait a few seconds before they are written, errors are on their way: a quit
    // must not lose them.
    m_env.log.flushActivity();
    m_env.log.flushError();
}

void TRAppDelegate::registerHotKeys()
{
    if (m_statusMenu)
        m_statusMenu->registerHotKeys();
}

void TRAppDelegate::printHotkeys()
{
    if (m_statusMenu)
        m_statusMenu->printHotkeys();
}

void TRAppDelegate::showGlobalOpenFileDialog()
{
    if (m_statusMenu)
        m_statusMenu->openFile();
}

void TRAppDelegate::goAndRateUs()
{
    if (m_statusMenu)
        m_statusMenu->goAndRateUs();
}

void TRAppDelegate::rateUs()
{
    m_env.notificationWindow.showRateUsMessage();
}

void TRAppDelegate::openVideoAtPath(const QString& path)
{
    m_env.scheduler.singleShot(std::chrono::milliseconds(0), [this, path] {
        if (m_env.roles.viewer)
            m_env.roles.viewer->openVideo(path);
        else
            m_env.log.addError(QStringLiteral("Video viewer"),
                               QStringLiteral("No video viewer to open %1 in").arg(path), std::nullopt, TR_LOG_ORIGIN);
    });
}

QWidget* TRAppDelegate::getRecordingWindow() const
{
    return m_env.roles.recorder ? m_env.roles.recorder->recordingWindow() : nullptr;
}

void TRAppDelegate::sendGAMessage(const QString& category, const QString& action, const QString& label, qint64)
{
    const auto orNone = [](const QString& text) { return text.isEmpty() ? QStringLiteral("none") : text; };
    if (m_env.roles.analytics)
        m_env.roles.analytics->trackEvent(orNone(category), orNone(action), orNone(label));
}

bool TRAppDelegate::openIfMovie(const QString& path)
{
    // Movies play in the video viewer.
    if (!QMimeDatabase().mimeTypeForFile(path).name().startsWith(QLatin1String("video/")))
        return false;
    openVideoAtPath(path);
    return true;
}

bool TRAppDelegate::applicationOpenFile(const QString& path)
{
    if (openIfMovie(path))
        return true;
    // Kept by the dispatch until start-up has finished.
    return m_env.dispatch.openFile(path);
}

void TRAppDelegate::handleLaunchArguments(const QStringList& arguments, const QString& workingDirectory)
{
    const TRLaunchArguments launch = TRLaunchArguments::parse(arguments, workingDirectory);
    // The window these arguments open goes with the start's id.
    if (!launch.startupId.isEmpty() && m_env.startupId)
        m_env.startupId(launch.startupId);
    TRLogManager& log = m_env.log;
    for (const QString& option : launch.unknownOptions)
        log.addError(QStringLiteral("Unknown option"),
                     QStringLiteral("\"%1\" is not an option of the program").arg(option), std::nullopt, TR_LOG_ORIGIN);
    // Files open as the desktop's "Open with" asks: each movie in the viewer; of the others the
    // first only, as a capture is dealt with (the editor holds one image); one that is no image
    // is logged.
    bool opened = false;
    for (const QString& file : launch.files) {
        if (openIfMovie(file))
            continue;
        if (opened) {
            log.addActivity(QStringLiteral("Not opened (only the first file is): %1").arg(file), TR_LOG_ORIGIN);
            continue;
        }
        opened = true;
        m_services.openWithTavrilen(file);
    }
    m_services.uploadWithTavrilen(launch.uploads);
    for (const QUrl& url : launch.urls) {
        // Image data handed over as a link.
        if (const std::optional<QByteArray> data = TRServiceController::dataOfURL(url)) {
            if (!m_services.openImageData(*data))
                m_env.notificationWindow.showTextMessage(
                    TRStrings::getSystemLanguage() == 1 ? QStringLiteral("Переданные данные — не изображение.")
                                                        : QStringLiteral("The data handed over is no image."));
            continue;
        }
        if (m_env.roles.urlSchemes)
            m_env.roles.urlSchemes->handleURL(url);
        else
            log.addError(
                QStringLiteral("URL not handled"),
                QStringLiteral("nothing handles %1").arg(url.toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery)),
                std::nullopt, TR_LOG_ORIGIN);
    }
    performActions(launch.actions);
    // A plain second start: the window with the commands comes forward when there is one.
    if (arguments.isEmpty() && m_commandsWindow) {
        m_commandsWindow->show();
        m_commandsWindow->raise();
        m_commandsWindow->activateWindow();
    }
}

void TRAppDelegate::performAction(const QString& name)
{
    performActions({name});
}

void TRAppDelegate::performActions(const QStringList& names)
{
    if (!m_isAppInitialized) {
        m_queuedActions << names;
        return;
    }
    QStringList unknown;
    for (const QString& name : names) {
        const auto it = m_actions.constFind(actionKey(name));
        if (it != m_actions.constEnd()) {
            (*it)();
            continue;
        }
        m_env.log.addError(QStringLiteral("Unknown action"), QStringLiteral("no command is named \"%1\"").arg(name),
                           std::nullopt, TR_LOG_ORIGIN);
        if (!unknown.contains(name))
            unknown << name;
    }
    tellUnknownActions(unknown);
}

void TRAppDelegate::tellUnknownActions(const QStringList& names)
{
    // One notice for the names of one start, however many there were.
    if (names.isEmpty())
        return;
    constexpr int listed = 3;
    const int language = TRStrings::getSystemLanguage();
    QStringList english, russian;
    for (const QString& name : names.mid(0, listed)) {
        english << QStringLiteral("\"%1\"").arg(name);
        russian << QStringLiteral("«%1»").arg(name);
    }
    QString text;
    if (names.size() == 1)
        text = trLocalized(language, QStringLiteral("There is no command named %1.").arg(english.first()),
                           QStringLiteral("Команды %1 нет.").arg(russian.first()));
    else if (names.size() <= listed)
        text = trLocalized(language,
                           QStringLiteral("There are no commands named %1.").arg(english.join(QStringLiteral(", "))),
                           QStringLiteral("Команд %1 нет.").arg(russian.join(QStringLiteral(", "))));
    else
        text = trLocalized(language,
                           QStringLiteral("There are no commands named %1 and %2 more.")
                               .arg(english.join(QStringLiteral(", ")))
                               .arg(names.size() - listed),
                           QStringLiteral("Команд %1 и ещё %2 нет.")
                               .arg(russian.join(QStringLiteral(", ")))
                               .arg(names.size() - listed));
    m_env.notificationWindow.showTextMessage(text);
}

void TRAppDelegate::userNotificationCenterDidActivateNotification(const TRUserNotification& notification,
                                                                  TRNotificationActivation activation)
{
    m_router.didActivateNotification(notification, activation);
}

QStringList TRAppDelegate::ownFolders() const
{
    // The folders the program itself writes its files to (logs, temporary files, history,
    // captures, movies, downloads); the save panels' folder is the user's and may be anything.
    return {TRFolders::stateDir(),       TRFolders::tmpDir(),   TRFolders::thumbsDir(),
            TRFolders::defaultSaveDir(), TRFolders::movieDir(), TRFolders::downloadsDir()};
}
