#include "app/TRApplication.h"

#include "foundation/TRFolders.h"
#include "image/PasteboardHelpers.h"
#include "platform/TRDesktopApps.h"
#include "platform/TRDisplaySession.h"
#include "platform/TRX11Connection.h"
#include "settings/TRDropboxSignIn.h"
#include "settings/TRGoogleDriveAuth.h"
#include "shell/TRStatusMenu.h"

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QMessageBox>
#include <QSystemTrayIcon>

TRApplication::TRApplication()
    : m_endpoints(TREndpoints::fromEnvironment())
    , m_log(TRFolders::stateDir(), m_scheduler)
    , m_defaults(TRFolders::defaultsFile())
    , m_darkTheme(QDBusConnection::sessionBus())
    , m_desktopNotifications(QDBusConnection::sessionBus(), m_log)
    , m_loginItem(TRFolders::autostartFile(), QCoreApplication::applicationFilePath())
    , m_settings(settingsEnvironment())
    , m_files(filesEnvironment())
    , m_titles([this] { return m_settings.advanced()->filenameTemplate(); }, m_scheduler, m_log)
    , m_display(TRX11Connection::shared())
    , m_screens(m_display, TRDisplaySession::captureRefusal(TRDisplaySession::detect()))
    , m_screenMaker(TRScreenMaker::Environment{m_screens, m_windows, m_scheduler, m_settings, m_notifications, m_titles,
                                               m_log, m_feedback})
    , m_hotkeys(m_hotkeyRegistrar, [this] { return m_settings.allHotkeys(); })
    , m_notificationWindow(notificationWindowEnvironment())
    , m_sounds(TRFolders::productName())
    , m_uploads(uploadEnvironment(), &m_tracker, TRUploadObject::Environment::shared())
    , m_roles(roles())
    , m_dispatch(dispatchEnvironment())
    , m_delegate(delegateEnvironment())
{
    m_alerts.setTarget(&m_notificationWindow);
    m_links.handleWebLinks();
    m_tracker.addItem(&m_uploads.manager());
    m_feedback.setNotices(&m_captureMessages);
    registerHotkeyActions();
    reportDamagedDefaults();
}

void TRApplication::reportDamagedDefaults()
{
    const QString keptAt = m_defaults.damagedFileKeptAt();
    if (keptAt.isEmpty())
        return;
    m_log.addError(QStringLiteral("User defaults damaged"),
                   QStringLiteral("%1 had lines that could not be read; it was moved to %2, and what could be read "
                                  "was kept")
                       .arg(m_defaults.path(), keptAt),
                   std::nullopt, TR_LOG_ORIGIN);
    const bool russian = TRStrings::getSystemLanguage() == 1;
    const QString title = russian ? QStringLiteral("Файл настроек повреждён") : QStringLiteral("Settings file damaged");
    const QString text
        = russian ? QStringLiteral("Часть файла %1 не удалось прочитать; он сохранён как %2, прочитанное оставлено.")
                        .arg(QFileInfo(m_defaults.path()).fileName(), QFileInfo(keptAt).fileName())
                  : QStringLiteral("Part of %1 could not be read; it was kept as %2, and what could be read stays.")
                        .arg(QFileInfo(m_defaults.path()).fileName(), QFileInfo(keptAt).fileName());
    // Once the event loop runs, like the settings' own alerts.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [this, title, text, keptAt] { m_alerts.showProblem(title, text, keptAt); },
        Qt::QueuedConnection);
}

void TRApplication::registerHotkeyActions()
{
    for (const auto& hotkey : m_settings.allHotkeys()) {
        if (!hotkey)
            continue;
        // Looked up when it runs: the status menu binds the hot keys' actions during start-up,
        // and the hot keys are made anew when the user resets them.
        m_delegate.registerAction(hotkey->key(), [this, name = hotkey->key()] {
            for (const auto& current : m_settings.allHotkeys()) {
                if (current && current->key() == name && current->action()) {
                    current->action()();
                    return;
                }
            }
            // The recorder's keys: their part is not built yet.
            if (TRStatusMenu* menu = m_delegate.statusMenu())
                menu->commandNotAvailable(name);
        });
    }
}

TRSettingsManager::Environment TRApplication::settingsEnvironment()
{
    return TRSettingsManager::Environment{
        TRFolders::settingsDir(),
        &m_notifications,
        &m_log,
        &m_loginItem,
        [] { return TRDesktopApps::defaultImageEditor(); },
        [] { return TRGoogleDriveAuth::instance(); },
        [] { return TRDropboxSignIn::instance(); },
        &m_keychain,
        TRFolders::defaultsFile(),
        &m_teamIcons,
        &m_alerts,
    };
}

TRFileManager::Environment TRApplication::filesEnvironment()
{
    return TRFileManager::Environment{
        [this] { return m_settings.advanced(); },
        TRFolders::defaultSaveDir(),
        TRFolders::tmpDir(),
        TRFolders::movieDir(),
        &m_log,
        &m_scheduler,
        [this] { return m_settings.saveDir(); },
        &m_alerts,
        TRFolders::handedOutDir(),
    };
}

TRNotificationWindow::Environment TRApplication::notificationWindowEnvironment()
{
    return TRNotificationWindow::Environment{
        &m_desktopNotifications,
        [this] { return m_settings.soundEffects(); },
        [this] { return m_settings.afterUploadCopyLink(); },
        [this] { return m_log.errorLogPath(); },
        [] { return TRStrings::getSystemLanguage(); },
        m_endpoints.url(TREndpoints::makerSite, QStringLiteral("/review")),
        {},
    };
}

TRUploadEnvironment TRApplication::uploadEnvironment()
{
    TRUploadEnvironment environment;
    environment.network = &m_network;
    environment.endpoints = &m_endpoints;
    environment.settings = &m_settings;
    environment.log = &m_log;
    environment.scheduler = &m_scheduler;
    environment.notifications = &m_notifications;
    environment.files = &m_files;
    environment.workspace = &m_workspace;
    environment.notices = [this] { return &m_notificationWindow; };
    environment.preferences = [this] { return m_roles.preferences; };
    environment.videoViewer = [] { return nullptr; };
    environment.copyText = [](const QString& text) {
        if (QClipboard* clipboard = QGuiApplication::clipboard())
            TRPasteboard::forceInsertURLString(*clipboard, text);
    };
    environment.thumbsDir = TRFolders::thumbsDir();
    return environment;
}

TRRoles TRApplication::roles()
{
    TRRoles roles;
    roles.uploads = &m_uploads.uploader();
    return roles;
}

TRAfterCaptureDispatch::Environment TRApplication::dispatchEnvironment()
{
    return TRAfterCaptureDispatch::Environment{
        m_settings,
        m_files,
        m_titles,
        m_scheduler,
        m_log,
        QGuiApplication::clipboard(),
        &m_cursor,
        &m_tooltip,
        m_roles.editor,
        m_roles.saver,
        m_roles.uploads,
        [this](const QString& text) { m_notificationWindow.showTextMessage(text); },
        [this] { return m_windows.activeWindow(); },
        [this](quint32 window) { m_activation.activate(window); },
        [](const QString& entry, const QString& path, QString* error) {
            return TRDesktopApps::openFileWithApplication(entry, path, error);
        },
        [this](const QString& path) { m_workspace.selectFile(path); },
    };
}

TRCroppedController::Environment TRApplication::selectionEnvironment()
{
    return TRCroppedController::Environment{
        m_screenMaker,
        m_settings,
        m_notifications,
        m_scheduler,
        m_cursor,
        m_hotkeys,
        m_feedback,
        m_titles,
        m_log,
        m_selectionSession,
        QGuiApplication::clipboard(),
        m_roles.editor,
        m_roles.preferences,
        nullptr, // no screen recorder yet: Alt at the release captures as usual
        [this](const std::shared_ptr<TRImage>& image) { m_dispatch.imageAction(image); },
    };
}

TRAppDelegate::Environment TRApplication::delegateEnvironment()
{
    return TRAppDelegate::Environment{
        m_settings,
        m_defaults,
        m_log,
        m_files,
        m_scheduler,
        m_notifications,
        m_desktopNotifications,
        m_notificationWindow,
        m_workspace,
        m_tracker,
        m_tooltip,
        m_dispatch,
        m_hotkeys,
        m_endpoints,
        m_screenMaker,
        m_feedback,
        selectionEnvironment(),
        m_roles,
        [this] { return m_darkTheme.darkMode(); },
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
    };
}
