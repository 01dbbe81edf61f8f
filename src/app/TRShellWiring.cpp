#include "app/TRShellWiring.h"

#include "app/TRCaptureWiring.h"
#include "app/TRCloudAccountsWiring.h"
#include "app/TRFoundationWiring.h"
#include "app/TRNoticesWiring.h"
#include "app/TRRecordingWiring.h"
#include "app/TRUploadsWiring.h"
#include "capture/TRCroppedController.h"
#include "foundation/TRDamagedDefaultsNotice.h"
#include "foundation/TREndpoints.h"
#include "foundation/TRFolders.h"
#include "foundation/TRStrings.h"
#include "image/PasteboardHelpers.h"
#include "image/TRImage.h"
#include "platform/TRDesktopApps.h"
#include "shell/TRAboutAlert.h"
#include "shell/TRAfterCaptureDispatch.h"
#include "shell/TRAlertWindow.h"
#include "shell/TRAppDelegate.h"
#include "shell/TRDropAreaWindow.h"
#include "shell/TRDropHandler.h"
#include "shell/TRRoles.h"
#include "shell/TRStatusMenu.h"
#include "upload/TRDownloader.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QGuiApplication>
#include <QMessageBox>
#include <QMetaObject>
#include <QSystemTrayIcon>

#include <functional>

TRShellWiring::TRShellWiring(TRFoundationWiring& foundation, TRCaptureWiring& capture, TRNoticesWiring& notices,
                             TRUploadsWiring& uploads, TRCloudAccountsWiring& cloud, TRRecordingWiring& recording,
                             TRRoles& roles)
    : m_foundation(foundation)
    , m_capture(capture)
    , m_notices(notices)
    , m_uploads(uploads)
    , m_cloud(cloud)
    , m_recording(recording)
    , m_roles(roles)
    , noticeFetcher{m_uploads.pipeline.environment(), TRHelperFetcher::installedHelper()}
    , serverNotices(serverNoticesEnvironment())
    , noticeChecks(m_foundation.scheduler, m_foundation.notifications, [this] { serverNotices.checkForOTN(); })
    , about([this] { return aboutEnvironment(); })
    , downloader(downloaderEnvironment())
    , downloadRole(downloader)
    , dropHandler(dropHandlerEnvironment())
    , dropZone(dropZoneEnvironment())
    , dispatch(dispatchEnvironment())
    , delegate(delegateEnvironment())
{
    dropZone.setDropzoneDelegate(&dropHandler);
}

void TRShellWiring::start()
{
    registerHotkeyActions();
    m_capture.wayland.startHotkeys(
        m_notices.hotkeys,
        [this] {
            delegate.printHotkeys();
            delegate.registerHotKeys();
        },
        [this](const QString& text) { m_notices.notificationWindow.showTextMessage(text); });
    // Hot keys changed in settings.json by another program are grabbed at once.
    m_foundation.notifications.addObserver(TRNotificationName::settingsWillBeTakenFromFile, &delegate,
                                           [this](const auto&...) { m_notices.hotkeys.turnOff(); });
    m_foundation.notifications.addObserver(TRNotificationName::settingsTakenFromFile, &delegate,
                                           [this](const auto&...) {
                                               delegate.printHotkeys();
                                               delegate.registerHotKeys();
                                           });
    delegate.registerAction(QStringLiteral("Webcam"), [this] { m_recording.recorder.showWebcam(); });
    delegate.registerAction(QStringLiteral("SlackSignIn"), [this] { m_cloud.teamSharing.startSlackSignIn(); });
    trReportDamagedDefaults(m_foundation.defaults, m_foundation.log, m_foundation.alerts);
    // Once the reporter can take it: whether the settings this run started with were there.
    if (m_foundation.settings.isFirstInstallation())
        m_notices.usage.applicationInstall();
    else
        m_notices.usage.applicationRun();
}

TRShellWiring::~TRShellWiring() = default;

TRAlertWindow::Environment TRShellWiring::serverNoticesEnvironment()
{
    QStringList hosts;
    for (const QString& site :
         {TREndpoints::makerSite, TREndpoints::makerDevSite, TREndpoints::makerBetaSite, TREndpoints::makerBlog})
        hosts << m_foundation.endpoints.url(site).host();
    return TRAlertWindow::Environment{
        noticeFetcher,
        m_foundation.endpoints.url(TREndpoints::makerApi, QStringLiteral("/otn")),
        m_foundation.defaults,
        m_foundation.scheduler,
        m_foundation.log,
        m_foundation.workspace,
        hosts,
        supportMail(),
        [this] { return m_roles.preferences; },
        [this] { return m_foundation.darkTheme.darkMode(); },
    };
}

TRAboutAlert::Environment TRShellWiring::aboutEnvironment()
{
    return TRAboutAlert::Environment{
        m_foundation.workspace,
        m_foundation.settings.currentVersion(),
        m_foundation.endpoints.url(TREndpoints::makerSite, QStringLiteral("/welcome")),
        supportMail(),
        m_foundation.endpoints.url(TREndpoints::makerFacebook),
        m_foundation.endpoints.url(TREndpoints::makerTwitter),
        QCoreApplication::applicationDirPath() + QStringLiteral("/../share/doc/tavrilen/CHANGELOG.md"),
    };
}

QUrl TRShellWiring::supportMail() const
{
    return QUrl(QStringLiteral("mailto:support@") + m_foundation.endpoints.url(TREndpoints::makerSite).host());
}

TRDownloader::Environment TRShellWiring::downloaderEnvironment()
{
    TRDownloader::Environment environment;
    environment.uploads = &m_uploads.pipeline.environment();
    environment.proxy = &m_uploads.pipeline.proxy();
    environment.objects = m_uploads.uploadObjects();
    environment.tracker = &m_uploads.tracker;
    environment.folder = TRFolders::tmpDir();
    environment.downloadsDir = [this] { return m_foundation.settings.downloadsDir(); };
    environment.editor = [this] { return m_roles.editor; };
    environment.copyImage = [](const TRImage& image) {
        if (QClipboard* clipboard = QGuiApplication::clipboard())
            TRPasteboard::insertImage(*clipboard, image);
    };
    environment.fileSaved = [this](const QString& path) {
        // A saved download counts as source 0, as the after-capture save does.
        m_notices.tooltip.showSaved(QStringLiteral("File saved"), path, m_notices.revealFile(), &m_notices.usage, 0);
        m_notices.usage.tagTooltipShowWithSource(0);
    };
    environment.openWithApplication = [](const QString& entry, const QString& path, QString* error) {
        return TRDesktopApps::openFileWithApplication(entry, path, error);
    };
    return environment;
}

TRDropHandler::Environment TRShellWiring::dropHandlerEnvironment()
{
    return TRDropHandler::Environment{
        m_foundation.log,
        m_foundation.titles,
        [this](const std::shared_ptr<TRImage>& image, const TRUploadDestination& destination,
               const TRImageUploadLink::Retitle& retitle) {
            m_uploads.pipeline.uploader().uploadImage(image, destination, retitle);
        },
        [this](const QString& path, const TRUploadDestination& destination, const TRImageUploadLink::Retitle& retitle) {
            m_uploads.pipeline.uploader().uploadFile(path, destination, retitle);
        },
        m_roles.editor,
        [this] { return m_roles.downloads; },
        [this](const QString& path) { delegate.openVideoAtPath(path); },
        [this] { return m_foundation.settings.advanced()->applyTemplateToOpenedFiles(); },
        [this](const QString& text) { m_notices.notificationWindow.showTextMessage(text); },
        [this] { return int(m_foundation.settings.defaultUploadService()); },
        [this](const QStringList& paths, const QString& team, const QString& channel) {
            m_cloud.teamExport.sendFiles(paths, team, channel);
        },
    };
}

TRDropAreaWindow::Environment TRShellWiring::dropZoneEnvironment()
{
    return TRDropAreaWindow::Environment{
        &m_uploads.pipeline.manager(),
        TRDropAreaView::Environment{
            m_foundation.settings,
            m_foundation.titles,
            [this] { return m_foundation.settings.tmpDir(); },
            {},
            [this] { return m_cloud.teamExport.dropChannels(); },
            // Tray icons take no drops here: the zone's top row stands in.
            [this] {
                return m_foundation.settings.accounts()->serviceName(int(m_foundation.settings.defaultUploadService()));
            },
            // The panel closes under the drop: the tooltip under the icon
            // tells that it was taken.
            [this] {
                m_notices.tooltip.showMessage(TRStrings::getSystemLanguage() == 1 ? QStringLiteral("Принято")
                                                                                  : QStringLiteral("Drop taken"));
            }},
        &m_capture.compositor,
        &m_capture.drags,
    };
}

TRAfterCaptureDispatch::Environment TRShellWiring::dispatchEnvironment()
{
    return TRAfterCaptureDispatch::Environment{
        m_foundation.settings,
        m_foundation.files,
        m_foundation.titles,
        m_foundation.scheduler,
        m_foundation.log,
        QGuiApplication::clipboard(),
        &m_capture.cursor,
        &m_notices.tooltip,
        m_roles.editor,
        m_roles.saver,
        m_roles.uploads,
        [this](const QString& text) { m_notices.notificationWindow.showTextMessage(text); },
        [this] { return m_capture.windows.activeWindow(); },
        [this](quint32 window) { m_capture.activation.activate(window); },
        [](const QString& entry, const QString& path, QString* error) {
            return TRDesktopApps::openFileWithApplication(entry, path, error);
        },
        [this](const QString& path) { m_foundation.workspace.selectFile(path); },
        &m_notices.usage,
    };
}

TRCroppedController::Environment TRShellWiring::selectionEnvironment()
{
    return TRCroppedController::Environment{
        m_capture.screenMaker,
        m_foundation.settings,
        m_foundation.notifications,
        m_foundation.scheduler,
        m_capture.cursor,
        m_notices.hotkeys,
        m_capture.feedback,
        m_foundation.titles,
        m_foundation.log,
        m_capture.selectionSession,
        QGuiApplication::clipboard(),
        m_roles.editor,
        m_roles.preferences,
        &m_recording.recorder,
        [this](const std::shared_ptr<TRImage>& image) { dispatch.imageAction(image); },
        m_capture.wayland.windowCast(),
    };
}

TRRoles& TRShellWiring::shellRoles()
{
    m_roles.dropZone = &dropZone;
    m_roles.about = &about;
    m_roles.serverNotices = &noticeChecks;
    m_roles.downloads = &downloadRole;
    return m_roles;
}

TRAppDelegate::Environment TRShellWiring::delegateEnvironment()
{
    return TRAppDelegate::Environment{
        m_foundation.settings,
        m_foundation.defaults,
        m_foundation.log,
        m_foundation.files,
        m_foundation.scheduler,
        m_foundation.notifications,
        m_foundation.desktopNotifications,
        m_notices.notificationWindow,
        m_foundation.workspace,
        m_uploads.tracker,
        m_notices.tooltip,
        dispatch,
        m_notices.hotkeys,
        m_foundation.endpoints,
        m_capture.screenMaker,
        m_capture.feedback,
        selectionEnvironment(),
        shellRoles(),
        [this] { return m_foundation.darkTheme.darkMode(); },
        QString(),
        QDBusConnection::systemBus(),
        QSystemTrayIcon::isSystemTrayAvailable(),
        [](const QString& message, const QString& informativeText) {
            QMessageBox alert(QMessageBox::Critical, TRFolders::productName(), message, QMessageBox::Ok);
            alert.setInformativeText(informativeText);
            alert.exec();
        },
        [] {
            // Start-up runs before the event loop: the exit waits for it to start.
            QMetaObject::invokeMethod(
                qApp, [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
        },
        {},
        [this](const QString& id) {
            const QByteArray startup = id.toUtf8();
            m_capture.processType.setStartupId(startup);
            // A start that opens no window (a capture, a command) is done all the same.
            m_foundation.scheduler.singleShot(std::chrono::seconds(3),
                                              [this, startup] { m_capture.processType.completeStartup(startup); });
        },
        [this](const QUrl& site, std::function<void(const QString&)> answered) {
            m_foundation.siteCheck.check(site, std::move(answered));
        },
    };
}

void TRShellWiring::registerHotkeyActions()
{
    for (const auto& hotkey : m_foundation.settings.allHotkeys()) {
        if (!hotkey)
            continue;
        // Looked up when it runs: the status menu binds the hot keys' actions during start-up,
        // and the hot keys are made anew when the user resets them.
        delegate.registerAction(hotkey->key(), [this, name = hotkey->key()] {
            for (const auto& current : m_foundation.settings.allHotkeys()) {
                if (current && current->key() == name && current->action()) {
                    current->action()();
                    return;
                }
            }
            // The recorder's keys have an action only while the recording frame is shown: with
            // nothing recorded there is nothing for them to do, and the user hears that.
            for (const auto& recorderKey :
                 {m_foundation.settings.hotkeyRecordPause(), m_foundation.settings.hotkeyStop(),
                  m_foundation.settings.hotkeyArrow(), m_foundation.settings.hotkeyRectangle()}) {
                if (recorderKey && recorderKey->key() == name) {
                    m_foundation.log.addActivity(QStringLiteral("\"%1\": nothing is being recorded").arg(name),
                                                 TR_LOG_ORIGIN);
                    m_notices.notificationWindow.showTextMessage(TRStrings::getSystemLanguage() == 1
                                                                     ? QStringLiteral("Сейчас ничего не записывается.")
                                                                     : QStringLiteral("Nothing is being recorded."));
                    return;
                }
            }
            if (TRStatusMenu* menu = delegate.statusMenu())
                menu->commandNotAvailable(name);
        });
    }
}
