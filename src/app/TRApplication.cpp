#include "app/TRApplication.h"

#include "editor/TRVelmoraLogger.h"
#include "foundation/TRFolders.h"
#include "image/PasteboardHelpers.h"
#include "platform/TRDesktopApps.h"
#include "platform/TRDisplaySession.h"
#include "platform/TRX11Connection.h"
#include "settings/TRDropboxSignIn.h"
#include "settings/TRGoogleDriveAuth.h"
#include "shell/TRStatusMenu.h"
#include "upload/ui/TROAuthWindow.h"
#include "velmora/editing/ViewingStatesMaker.h"

#include <QApplication>
#include <QClipboard>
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
    , m_facebook(
          m_uploads.environment(), m_uploads.manager(),
          [this] {
              return std::make_unique<TROAuthWindow>(m_oauthRedirects, m_workspace,
                                                     m_endpoints.url(TREndpoints::makerSite, "/oauth/callback"));
          },
          [this](const QString& text) { showTooltip(text); })
    , m_signInPrompt(m_settings, [this]() -> TRAuthenticationWindow& { return loginWindow(); })
    , m_signInRedirects(m_oauthRedirects, m_facebook, m_log)
    , m_editor(editorEnvironment())
    , m_roles(roles())
    , m_dispatch(dispatchEnvironment())
    , m_delegate(delegateEnvironment())
{
    m_alerts.setTarget(&m_notificationWindow);
    m_links.handleWebLinks();
    m_tracker.addItem(&m_uploads.manager());
    m_feedback.setNotices(&m_captureMessages);
    registerHotkeyActions();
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

TRAuthenticationWindow& TRApplication::loginWindow()
{
    if (!m_loginWindow)
        m_loginWindow
            = std::make_unique<TRAuthenticationWindow>(m_uploads.environment(), m_uploads.manager(), m_facebook,
                                                       [this](const QString& text) { showTooltip(text); });
    return *m_loginWindow;
}

void TRApplication::showTooltip(const QString& text)
{
    m_tooltip.setText(text);
    m_tooltip.setAction({});
    m_tooltip.showAD();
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
    // Until the preferences window is built, asking for the maker's account opens the login.
    environment.preferences
        = [this]() -> TRSettingsWindowLink* { return m_roles.preferences ? m_roles.preferences : &m_signInPrompt; };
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
    roles.urlSchemes = &m_signInRedirects;
    roles.editor = &m_editor;
    return roles;
}

TRImageEditor::Environment TRApplication::editorEnvironment()
{
    return TRImageEditor::Environment{
        [this] { return TRImageEditor::fontPaths(m_settings.fontsSettings()->getCurrentPathes()); },
        // Shows, moves and exports the image; the drawing states join when they are built.
        std::make_shared<velmora::ViewingStatesMaker>(),
        std::make_shared<TRVelmoraLogger>(m_log),
        TRFolders::stateDir() + QStringLiteral("/last image.png"),
        [this] { return m_titles.withItemName(QStringLiteral("Image"), QStringLiteral("image")); },
        &m_alerts,
    };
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
