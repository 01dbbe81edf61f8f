#include "app/TRApplication.h"

#include "capture/TRCaptureFeedback.h"
#include "capture/TRCursorManager.h"
#include "capture/TRScreenMaker.h"
#include "foundation/TRDarkTheme.h"
#include "foundation/TREndpoints.h"
#include "foundation/TRFolders.h"
#include "foundation/TRLogManager.h"
#include "foundation/TRNotificationCenter.h"
#include "foundation/TRSystemScheduler.h"
#include "foundation/TRUserDefaults.h"
#include "image/TRFileManager.h"
#include "image/TRFilenameTemplate.h"
#include "platform/TRDesktopApps.h"
#include "platform/TRDesktopWorkspace.h"
#include "platform/TRDisplaySession.h"
#include "platform/TRFreedesktopNotifications.h"
#include "platform/TRGlobalHotkeyRegistrar.h"
#include "platform/TRLoginItem.h"
#include "platform/TRSecretServiceKeychain.h"
#include "platform/TRX11Connection.h"
#include "platform/TRX11CursorControl.h"
#include "platform/TRX11ScreenSource.h"
#include "platform/TRX11WindowActivation.h"
#include "platform/TRX11WindowSource.h"
#include "settings/TRDropboxSignIn.h"
#include "settings/TRGoogleDriveAuth.h"
#include "settings/TRSettingsManager.h"
#include "settings/accounts/TRTeamIconLoader.h"
#include "shell/TRAfterCaptureDispatch.h"
#include "shell/TRAppDelegate.h"
#include "shell/TRHotkeyManager.h"
#include "shell/TRNotificationWindow.h"
#include "shell/TRTagTooltipWindow.h"
#include "upload/TRProgressTracker.h"

#include <QApplication>
#include <QClipboard>
#include <QMessageBox>
#include <QSystemTrayIcon>

TRApplication::TRApplication()
{
    buildFoundation();
    buildSettings();
    buildCapture();
    buildShell();
}

TRApplication::~TRApplication()
{
    // Nothing may reach an object of this root through instance() once it is going.
    TRFilenameTemplate::setInstance(nullptr);
    TRFileManager::setInstance(nullptr);
    TRSettingsManager::setInstance(nullptr);
    TRDarkTheme::setInstance(nullptr);
    TRLogManager::setInstance(nullptr);
    m_delegate.reset();
}

void TRApplication::buildFoundation()
{
    m_scheduler = std::make_unique<TRSystemScheduler>();
    m_notifications = std::make_unique<TRNotificationCenter>();
    m_endpoints = std::make_unique<TREndpoints>(TREndpoints::fromEnvironment());
    // The logs take their folder from the folder functions, not from the settings: the
    // settings manager logs while it starts.
    m_log = std::make_unique<TRLogManager>(TRFolders::stateDir(), *m_scheduler);
    TRLogManager::setInstance(m_log.get());
    m_defaults = std::make_unique<TRUserDefaults>(TRFolders::defaultsFile());
    m_darkTheme = std::make_unique<TRDarkTheme>(QDBusConnection::sessionBus());
    TRDarkTheme::setInstance(m_darkTheme.get());
    m_workspace = std::make_unique<TRDesktopWorkspace>();
    m_desktopNotifications = std::make_unique<TRFreedesktopNotifications>(QDBusConnection::sessionBus(), *m_log);
}

void TRApplication::buildSettings()
{
    m_loginItem = std::make_unique<TRLoginItem>(TRFolders::autostartFile(), QCoreApplication::applicationFilePath());
    m_keychain = std::make_unique<TRSecretServiceKeychain>();
    m_teamIcons = std::make_unique<TRTeamIconLoader>(&m_network);
    m_settings = std::make_unique<TRSettingsManager>(TRSettingsManager::Environment{
        TRFolders::settingsDir(),
        m_notifications.get(),
        m_log.get(),
        m_loginItem.get(),
        [] { return TRDesktopApps::defaultImageEditor(); },
        [] { return TRGoogleDriveAuth::instance(); },
        [] { return TRDropboxSignIn::instance(); },
        m_keychain.get(),
        TRFolders::defaultsFile(),
        m_teamIcons.get(),
    });
    TRSettingsManager::setInstance(m_settings.get());
    TRSettingsManager& settings = *m_settings;
    m_files = std::make_unique<TRFileManager>(TRFileManager::Environment{
        [&settings] { return settings.advanced(); },
        TRFolders::defaultSaveDir(),
        TRFolders::tmpDir(),
        TRFolders::movieDir(),
        m_log.get(),
        m_scheduler.get(),
    });
    TRFileManager::setInstance(m_files.get());
    m_titles = std::make_unique<TRFilenameTemplate>([&settings] { return settings.advanced()->filenameTemplate(); },
                                                    *m_scheduler, *m_log);
    TRFilenameTemplate::setInstance(m_titles.get());
}

void TRApplication::buildCapture()
{
    TRX11Connection& display = TRX11Connection::shared();
    m_screens
        = std::make_unique<TRX11ScreenSource>(display, TRDisplaySession::captureRefusal(TRDisplaySession::detect()));
    m_windows = std::make_unique<TRX11WindowSource>(display);
    m_cursorControl = std::make_unique<TRX11CursorControl>(display);
    m_activation = std::make_unique<TRX11WindowActivation>(display);
    m_hotkeyRegistrar = std::make_unique<TRGlobalHotkeyRegistrar>();
    m_feedback = std::make_unique<TRCaptureFeedback>(*m_log);
    m_cursor = std::make_unique<TRCursorManager>(*m_cursorControl, *m_scheduler);
    m_screenMaker = std::make_unique<TRScreenMaker>(TRScreenMaker::Environment{
        *m_screens, *m_windows, *m_scheduler, *m_settings, *m_notifications, *m_titles, *m_log, *m_feedback});
}

void TRApplication::buildShell()
{
    TRSettingsManager& settings = *m_settings;
    m_tracker = std::make_unique<TRProgressTracker>(*m_scheduler, *m_notifications);
    m_hotkeys = std::make_unique<TRHotkeyManager>(*m_hotkeyRegistrar, [&settings] { return settings.allHotkeys(); });
    TRLogManager& log = *m_log;
    m_notificationWindow = std::make_unique<TRNotificationWindow>(TRNotificationWindow::Environment{
        m_desktopNotifications.get(),
        [&settings] { return settings.soundEffects(); },
        [&settings] { return settings.afterUploadCopyLink(); },
        [&log] { return log.errorLogPath(); },
        [] { return TRSettingsManager::getSystemLanguage(); },
        m_endpoints->url(TREndpoints::makerSite, QStringLiteral("/review")),
        {},
    });
    // What capture has to tell the user goes to the desktop's notifications.
    TRNotificationWindow& notices = *m_notificationWindow;
    m_feedback->setMessageHandler([&notices](const QString& text) { notices.showTextMessage(text); });
    m_feedback->setTitledMessageHandler(
        [&notices](const QString& title, const QString& text) { notices.showMessageWithTitle(title, text); });
    m_tooltip = std::make_unique<TRTagTooltipWindow>(*m_scheduler);

    TRX11WindowSource& windows = *m_windows;
    TRX11WindowActivation& activation = *m_activation;
    TRDesktopWorkspace& workspace = *m_workspace;
    m_dispatch = std::make_unique<TRAfterCaptureDispatch>(TRAfterCaptureDispatch::Environment{
        settings,
        *m_files,
        *m_titles,
        *m_scheduler,
        log,
        QGuiApplication::clipboard(),
        m_cursor.get(),
        m_tooltip.get(),
        m_roles.editor,
        m_roles.saver,
        m_roles.uploads,
        [&notices](const QString& text) { notices.showTextMessage(text); },
        [&windows] { return windows.activeWindow(); },
        [&activation](quint32 window) { activation.activate(window); },
        [](const QString& entry, const QString& path, QString* error) {
            return TRDesktopApps::openFileWithApplication(entry, path, error);
        },
        [&workspace](const QString& path) { workspace.selectFile(path); },
    });

    TRDarkTheme& theme = *m_darkTheme;
    m_delegate = std::make_unique<TRAppDelegate>(TRAppDelegate::Environment{
        settings,
        *m_defaults,
        log,
        *m_files,
        *m_scheduler,
        *m_notifications,
        *m_desktopNotifications,
        notices,
        workspace,
        *m_tracker,
        *m_tooltip,
        *m_dispatch,
        *m_hotkeys,
        *m_endpoints,
        *m_screenMaker,
        *m_feedback,
        selectionEnvironment(),
        m_roles,
        [&theme] { return theme.darkMode(); },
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
    });
}

TRCroppedController::Environment TRApplication::selectionEnvironment()
{
    TRAfterCaptureDispatch& dispatch = *m_dispatch;
    return TRCroppedController::Environment{
        *m_screenMaker,
        *m_settings,
        *m_notifications,
        *m_scheduler,
        *m_cursor,
        *m_hotkeys,
        *m_feedback,
        *m_titles,
        *m_log,
        QGuiApplication::clipboard(),
        m_roles.editor,
        m_roles.preferences,
        [&dispatch](const std::shared_ptr<TRImage>& image) { dispatch.imageAction(image); },
    };
}
