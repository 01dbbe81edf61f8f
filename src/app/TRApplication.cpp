#include "app/TRApplication.h"

#include "foundation/TRFolders.h"
#include "foundation/TRStrings.h"
#include "image/PasteboardHelpers.h"
#include "image/TRImage.h"
#include "platform/TRDesktopApps.h"
#include "platform/TRDisplaySession.h"
#include "platform/TRFontFiles.h"
#include "platform/TRX11Connection.h"
#include "settings/TRAppearanceSettingItem.h"
#include "settings/TRDropboxSignIn.h"
#include "settings/TRGoogleDriveAuth.h"
#include "settings/TRSettingsWindowLink.h"
#include "shell/TRStatusMenu.h"
#include "shell/TRVideoViewerLink.h"
#include "upload/TRServerManager.h"
#include "upload/TRUploadObject.h"
#include "upload/services/TRCloudDriveServices.h"
#include "upload/services/TRStorageServices.h"
#include "upload/services/box/TRBoxComServices.h"
#include "upload/services/cloudapp/TRCloudAppService.h"
#include "upload/services/dropbox/TRDropboxService.h"
#include "upload/services/evernote/TREvernoteService.h"
#include "upload/ui/TROAuthWindow.h"

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QScreen>
#include <QSysInfo>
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
    , m_screenMaker(TRScreenMaker::Environment{m_capturedScreens, m_wayland.windows(m_windows), m_scheduler, m_settings,
                                               m_notifications, m_titles, m_log, m_feedback,
                                               QCoreApplication::applicationPid()})
    , m_hotkeys(m_hotkeyRegistrar, [this] { return m_settings.allHotkeys(); })
    , m_notificationWindow(notificationWindowEnvironment())
    , m_sounds(TRFolders::productName())
    , m_usage([this](const QString& category, const QString& action, const QString& label) {
        m_delegate.sendGAMessage(category, action, label, 0);
    })
    , m_uploads(uploadEnvironment(), &m_tracker, uploadObjects())
    , m_analytics(analyticsEnvironment())
    , m_lastUploads(lastUploadsEnvironment())
    , m_urlSchemes(urlSchemesEnvironment())
    , m_facebook(
          m_uploads.environment(), m_uploads.manager(),
          [this] {
              return std::make_unique<TROAuthWindow>(m_oauthRedirects, m_workspace,
                                                     m_endpoints.url(TREndpoints::makerSite, "/oauth/callback"));
          },
          [this](const QString& text) { showTooltip(text); })
    , m_signInPrompt(m_settings, [this]() -> TRAuthenticationWindow& { return loginWindow(); })
    , m_signInRedirects(m_oauthRedirects, m_facebook, m_urlSchemes)
    , m_editor(TRImageEditorOnDemand::Environment{
          [this] { return editorEnvironment(); },
          m_log,
          [this] { return m_settings.fontsSettings()->getCurrentPathes(); },
          [this](const QString& reason) { m_notificationWindow.showTextMessage(reason); },
      })
    , m_viewer(TRVideoViewerOnDemand::Environment{
          [this] {
              return TRVideoViewerAndSaver::Environment{videoSaverEnvironment(),
                                                        [this] { return viewerEnvironment(); }};
          },
          m_log,
          [this](const QString& reason) { m_notificationWindow.showTextMessage(reason); },
      })
    , m_recorder(TRRecorderOnDemand::Environment{
          [this] {
              return TRRecorderAndWebcam::Environment{
                  [this](TRCaptureDevices& devices, TRCameras& cameras) {
                      return recorderEnvironment(devices, cameras);
                  },
                  [this](TRCaptureDevices& devices, TRCameras& cameras) { return webcamEnvironment(devices, cameras); },
                  // V4L2 devices, or the generated ones of the file TAVRILEN_TEST_CAMERAS names (tests
                  // only; there is no camera to plug in on a test desktop).
                  qEnvironmentVariable("TAVRILEN_TEST_CAMERAS"),
              };
          },
          m_log,
          [this](const QString& reason) { m_notificationWindow.showTextMessage(reason); },
          // On a Wayland desktop without GlobalShortcuts the recorder's keys are the user's to bind.
          [this] {
              m_wayland.tellRecorderShortcutsOnce(
                  [this](const QString& text) { m_notificationWindow.showTextMessage(text); });
          },
      })
    , m_serverNotices(serverNoticesEnvironment())
    , m_noticeChecks(m_scheduler, m_notifications, [this] { m_serverNotices.checkForOTN(); })
    , m_about([this] { return aboutEnvironment(); })
    , m_roles(roles())
    , m_downloader(downloaderEnvironment())
    , m_downloadRole(m_downloader)
    , m_dropHandler(dropHandlerEnvironment())
    , m_dropZone(dropZoneEnvironment())
    , m_dispatch(dispatchEnvironment())
    , m_delegate(delegateEnvironment())
{
    m_alerts.setTarget(&m_notificationWindow);
    m_dropZone.setDropzoneDelegate(&m_dropHandler);
    m_links.handleWebLinks();
    m_tracker.addItem(&m_uploads.manager());
    m_progressJobs.setChanged([this] { m_tracker.progressChanged(); });
    m_tracker.addItem(&m_progressJobs);
    // The upload services the program offers besides the maker's cloud.
    TRStorageServices::registerIn(m_uploads);
    TRGoogleDriveAuth::setInstance(&m_googleDrive);
    TRCloudDriveServices::registerIn(m_uploads, m_googleDrive);
    TRBoxComServices::registerIn(m_uploads, [this] { return boxClient(); });
    TREvernoteService::registerIn(m_uploads);
    TRDropboxSignIn::setInstance(&m_dropbox);
    TRDropboxService::registerIn(m_uploads, m_dropbox);
    m_youtube.registerIn(m_uploads);
    // CloudApp; when its allowance is used up the user may send the item to the maker's cloud.
    TRCloudAppService::registerIn(
        m_uploads,
        {[](std::function<void(bool)> answer) {
             auto* alert = new QMessageBox(QMessageBox::Question,
                                           TRStrings::text(QStringLiteral("Server"), QStringLiteral("CloudAppSpent")),
                                           TRStrings::text(QStringLiteral("Server"), QStringLiteral("CloudAppSpent")),
                                           QMessageBox::Ok | QMessageBox::Cancel);
             alert->setObjectName(QStringLiteral("cloudAppSpentAlert"));
             alert->setInformativeText(TRStrings::text(QStringLiteral("Server"), QStringLiteral("CloudAppSpentDescr")));
             alert->setAttribute(Qt::WA_DeleteOnClose);
             QObject::connect(alert, &QMessageBox::finished, alert, [alert, answer](int) {
                 answer(alert->clickedButton() == alert->button(QMessageBox::Ok));
             });
             alert->open();
         },
         [this](const std::shared_ptr<TRUploadObject>& object) {
             m_settings.setDefaultUploadService(0);
             m_settings.flushSettings();
             m_notifications.post(TRNotificationName::updateUploadServices);
             return m_uploads.proxy().uploadObject(object, 0);
         }});
    m_feedback.setNotices(&m_captureMessages);
    m_wayland.start(m_screenMaker, m_log);
    registerHotkeyActions();
    m_wayland.startHotkeys(
        m_hotkeys,
        [this] {
            m_delegate.printHotkeys();
            m_delegate.registerHotKeys();
        },
        [this](const QString& text) { m_notificationWindow.showTextMessage(text); });
    // Hot keys changed in settings.json by another program are grabbed at once.
    m_notifications.addObserver(TRNotificationName::settingsWillBeTakenFromFile, &m_delegate,
                                [this](const auto&...) { m_hotkeys.turnOff(); });
    m_notifications.addObserver(TRNotificationName::settingsTakenFromFile, &m_delegate, [this](const auto&...) {
        m_delegate.printHotkeys();
        m_delegate.registerHotKeys();
    });
    m_delegate.registerAction(QStringLiteral("Webcam"), [this] { m_recorder.showWebcam(); });
    m_delegate.registerAction(QStringLiteral("SlackSignIn"), [this] { m_teamSharing.startSlackSignIn(); });
    // The capture memory is held only while captures come: the waiting program keeps none.
    m_screens.keepSegmentWhileCapturing(m_scheduler, std::chrono::seconds(30));
    // With sound effects on, the first capture's sound finds its library and device ready.
    m_scheduler.singleShot(std::chrono::seconds(1), [this] {
        if (m_settings.soundEffects())
            m_sounds.prepare();
    });
    reportDamagedDefaults();
    // Once the reporter can take it: whether the settings this run started with were there.
    if (m_settings.isFirstInstallation())
        m_usage.applicationInstall();
    else
        m_usage.applicationRun();
}

TRApplication::~TRApplication()
{
    TRGoogleDriveAuth::setInstance(nullptr);
    TRDropboxSignIn::setInstance(nullptr);
    m_progressJobs.setChanged({});
    m_tracker.removeItem(&m_progressJobs);
}

QString TRApplication::cloudClient(const QString& key, const QString& buildValue) const
{
    const QString value = m_defaults.value(key).toString();
    return value.isEmpty() ? buildValue : value;
}

TRBoxComClient TRApplication::boxClient() const
{
    // The secret is no part of the program: only the user's (or the system's) defaults hold it.
    return {cloudClient(QStringLiteral("BoxClientID"), QStringLiteral(TAVRILEN_BOX_CLIENT_ID)),
            m_defaults.value(QStringLiteral("BoxClientSecret")).toString()};
}

std::unique_ptr<TROAuthSheet> TRApplication::oauthSheet()
{
    return std::make_unique<TROAuthWindow>(m_oauthRedirects, m_workspace,
                                           m_endpoints.url(TREndpoints::makerSite, "/oauth/callback"));
}

TRGoogleDriveSignIn::Environment TRApplication::googleDriveEnvironment()
{
    return TRGoogleDriveSignIn::Environment{
        m_uploads.environment(),
        &m_keychain,
        [this] { return oauthSheet(); },
        [this] {
            return cloudClient(QStringLiteral("GoogleDriveClientID"), QStringLiteral(TAVRILEN_GOOGLE_CLIENT_ID));
        },
        // The secret is no part of the program: only the user's (or the system's) defaults hold it.
        [this] { return m_defaults.value(QStringLiteral("GoogleDriveClientSecret")).toString(); },
    };
}

TRGoogleDriveSignIn::Environment TRApplication::youTubeEnvironment()
{
    // YouTube signs in to the same Google registration unless the defaults name its own.
    return TRGoogleDriveSignIn::Environment{
        m_uploads.environment(),
        &m_keychain,
        [this] { return oauthSheet(); },
        [this] {
            return cloudClient(
                QStringLiteral("YouTubeClientID"),
                cloudClient(QStringLiteral("GoogleDriveClientID"), QStringLiteral(TAVRILEN_GOOGLE_CLIENT_ID)));
        },
        [this] {
            return cloudClient(QStringLiteral("YouTubeClientSecret"),
                               m_defaults.value(QStringLiteral("GoogleDriveClientSecret")).toString());
        },
    };
}

TRPreferencesEnvironment TRApplication::preferencesEnvironment()
{
    return TRPreferencesEnvironment{
        m_settings,
        m_notifications,
        // The General, Appearance and Advanced panes.
        {m_settings, m_notifications, &m_usage, [this] { m_preferences.startFlushTimer(); }, [this] { m_about.show(); },
         m_endpoints.url(TREndpoints::shortLinks).host(), [this] { m_hotkeys.turnOff(); },
         [this] {
             // The fresh keys get their commands, and
             // the tray menu shows them.
             m_delegate.printHotkeys();
             m_delegate.registerHotKeys();
         }},
        keysFontsFeedbackPanes(),
        // The Account pane's service pages; the registrations with Evernote and Box are settings
        // of the packager's or the user's defaults.
        {m_settings, m_uploads.environment(), [this] { return oauthSheet(); },
         [this] { return m_defaults.value(QStringLiteral("EvernoteConsumerKey")).toString(); },
         [this] { return m_defaults.value(QStringLiteral("EvernoteConsumerSecret")).toString(); },
         [this] { return boxClient(); },
         [this] {
             return cloudClient(QStringLiteral("YandexDiskClientID"), QStringLiteral(TAVRILEN_YANDEX_CLIENT_ID));
         },
         m_dropbox, m_googleDrive, [this] { return m_uploads.environment().notices(); }, TRFolders::defaultsFile(),
         &m_uploads.manager(), &m_facebook, [this] { m_preferences.startFlushTimer(); }},
        // The Account pane's "Team" tab: the team-sharing accounts.
        {m_settings, &m_notifications, [this] { m_teamSharing.startSlackSignIn(); },
         [this](const QString& title, const QString& text) { m_notificationWindow.showMessageWithTitle(title, text); },
         [this](const QString& title, const QString& text) {
             m_notificationWindow.showTextMessage(title, text, QUrl(), QString(),
                                                  TRNotificationWindow::openSettingsAction);
         }},
    };
}

TRKeysFontsFeedbackPanes::Environment TRApplication::keysFontsFeedbackPanes()
{
    const bool russian = TRStrings::getSystemLanguage() == 1;
    TRKeysFontsFeedbackPanes::Environment environment;
    environment.hotkeys = [this, russian] {
        return TRSettingsHotkeysView::Environment{
            m_settings,
            [this] { m_hotkeys.turnOn(); },
            [this] { m_hotkeys.turnOff(); },
            [this](const TRHotkey& hotkey) { m_hotkeys.turnOffHotkey(hotkey); },
            [this] { m_delegate.printHotkeys(); },
            [this] { m_preferences.startFlushTimer(); },
            &m_notifications,
            russian,
            [this](const TRHotkey& hotkey) {
                return m_wayland.isDesktopShortcut(hotkey.key())
                       || m_hotkeyRegistrar.isRegistered(hotkey.code(), hotkey.mask());
            },
            m_wayland.hotkeysNote(),
            m_wayland.isWayland() ? std::function<void()>([this] { askScreenshotPermission(); })
                                  : std::function<void()>()};
    };
    environment.fonts = [this, russian] {
        return TRSettingsFontsView::Environment{
            m_settings, [] { return TRFontFiles::list(); }, {}, [this] { m_preferences.startFlushTimer(); }, russian};
    };
    environment.feedback = [this, russian] {
        return TRSettingsFeedbackView::Environment{
            m_settings,
            m_scheduler,
            [this](const QString& message, const QString& email, TRFeedbackDelegate* delegate, bool logs) {
                m_uploads.manager().sendFeedback(message, email, delegate, logs);
            },
            [this](bool sent) { m_usage.preferencesFeedbackSent(sent); },
            [this](const QUrl& page) { m_workspace.openURL(page); },
            m_endpoints.url(TREndpoints::makerSite, QStringLiteral("/page/faq")),
            TRFolders::productName(),
            russian};
    };
    return environment;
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

void TRApplication::askScreenshotPermission()
{
    const bool russian = TRStrings::getSystemLanguage() == 1;
    m_screenMaker.askPermission([this, russian](bool allowed, const QString& why) {
        if (allowed)
            m_notificationWindow.showTextMessage(russian ? QStringLiteral("Теперь Tavrilen может делать снимки экрана.")
                                                         : QStringLiteral("Tavrilen may take screenshots now."));
        else
            m_notificationWindow.showTextMessage(why);
    });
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
            // The recorder's keys have an action only while the recording frame is shown: with
            // nothing recorded there is nothing for them to do, and the user hears that.
            for (const auto& recorderKey : {m_settings.hotkeyRecordPause(), m_settings.hotkeyStop(),
                                            m_settings.hotkeyArrow(), m_settings.hotkeyRectangle()}) {
                if (recorderKey && recorderKey->key() == name) {
                    m_log.addActivity(QStringLiteral("\"%1\": nothing is being recorded").arg(name), TR_LOG_ORIGIN);
                    m_notificationWindow.showTextMessage(TRStrings::getSystemLanguage() == 1
                                                             ? QStringLiteral("Сейчас ничего не записывается.")
                                                             : QStringLiteral("Nothing is being recorded."));
                    return;
                }
            }
            if (TRStatusMenu* menu = m_delegate.statusMenu())
                menu->commandNotAvailable(name);
        });
    }
}

TRAuthenticationWindow& TRApplication::loginWindow()
{
    if (!m_loginWindow) {
        m_loginWindow
            = std::make_unique<TRAuthenticationWindow>(m_uploads.environment(), m_uploads.manager(), m_facebook,
                                                       [this](const QString& text) { showTooltip(text); });
        QObject::connect(m_loginWindow.get(), &TRAuthenticationWindow::closedByUser, m_loginWindow.get(),
                         [this] { keepUploadsAwaitingSignIn(); });
    }
    return *m_loginWindow;
}

void TRApplication::keepUploadsAwaitingSignIn()
{
    const bool russian = TRStrings::getSystemLanguage() == 1;
    for (const auto& object : m_uploads.manager().takeObjectsAwaitingSignIn()) {
        std::shared_ptr<TRImage> image = object->getImage();
        if (!image && object->data()) {
            image = std::make_shared<TRImage>(QImage::fromData(*object->data()));
            image->setTitle(QFileInfo(object->title()).completeBaseName());
        }
        if (image && !object->savedCopy().isEmpty())
            image->setSavedCopy(object->savedCopy());
        if (!image || image->bitmap().isNull()) {
            m_notificationWindow.showTextMessage(
                russian ? QStringLiteral("Вход не выполнен: «%1» не загружен.").arg(object->title())
                        : QStringLiteral("Not signed in: \"%1\" was not uploaded.").arg(object->title()));
            continue;
        }
        // Saving tells the user itself when it fails.
        const std::optional<QString> saved = m_dispatch.keepImage(*image);
        if (!saved)
            continue;
        m_notificationWindow.showTextMessage(
            russian
                ? QStringLiteral("Вход не выполнен, снимок не загружен. Он в буфере обмена и сохранён: %1").arg(*saved)
                : QStringLiteral("Not signed in: the capture was not uploaded. It is on the clipboard and saved "
                                 "as %1")
                      .arg(*saved),
            *saved);
    }
}

void TRApplication::movieSaved(const QString& path)
{
    // "Movie saved" under the tray icon when the appearance settings show such tooltips; a click
    // shows the movie in its folder.
    m_tooltip.setText(TRStrings::text(QStringLiteral("TagTooltip"), QStringLiteral("Movie saved")));
    m_tooltip.setAction([this, path] {
        m_workspace.selectFile(path);
        m_usage.tagTooltipClickWithSource(2);
    });
    if (m_settings.appearance()->showStartupTooltip())
        m_tooltip.showAD();
    m_usage.tagTooltipShowWithSource(2);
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
        TRFolders::handedOutDir(),
        TRFolders::unfinishedDir(),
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
    environment.progressJobs = &m_progressJobs;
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
    // Only a viewer that exists hears of finished uploads: a notice never makes one.
    environment.videoViewer = [this] { return m_viewer.uploads(); };
    // After the step that handed the item over: it may close the editor once the queue took the
    // item, and a handler that fails at once reports before that.
    environment.reopenEditor = [this] {
        QMetaObject::invokeMethod(
            qApp,
            [this] {
                if (!m_editor.isVisible())
                    m_editor.show();
            },
            Qt::QueuedConnection);
    };
    environment.reopenVideoViewer = [this](const QString& path) {
        QMetaObject::invokeMethod(
            qApp, [this, path] { m_viewer.openVideo(path); }, Qt::QueuedConnection);
    };
    environment.copyText = [](const QString& text) {
        if (QClipboard* clipboard = QGuiApplication::clipboard())
            TRPasteboard::forceInsertURLString(*clipboard, text);
    };
    environment.thumbsDir = TRFolders::thumbsDir();
    environment.analytics = &m_usage;
    return environment;
}

TRUploadObject::Environment TRApplication::uploadObjects()
{
    TRUploadObject::Environment environment = TRUploadObject::Environment::shared();
    // While the editor shows, its file type types the image files uploaded.
    environment.visibleEditorFormat = TRUploadObject::Environment::visibleFormatOf(&m_editor);
    return environment;
}

TRDownloader::Environment TRApplication::downloaderEnvironment()
{
    TRDownloader::Environment environment;
    environment.uploads = &m_uploads.environment();
    environment.proxy = &m_uploads.proxy();
    environment.objects = uploadObjects();
    environment.tracker = &m_tracker;
    environment.folder = TRFolders::tmpDir();
    environment.downloadsDir = [this] { return m_settings.downloadsDir(); };
    environment.editor = [this] { return m_roles.editor; };
    environment.copyImage = [](const TRImage& image) {
        if (QClipboard* clipboard = QGuiApplication::clipboard())
            TRPasteboard::insertImage(*clipboard, image);
    };
    environment.fileSaved = [this](const QString& path) {
        // A saved download counts as source 0, as the after-capture save does.
        m_tooltip.setText(TRStrings::text(QStringLiteral("TagTooltip"), QStringLiteral("File saved")));
        m_tooltip.setAction([this, path] {
            m_workspace.selectFile(path);
            m_usage.tagTooltipClickWithSource(0);
        });
        m_tooltip.showAD();
        m_usage.tagTooltipShowWithSource(0);
    };
    environment.openWithApplication = [](const QString& entry, const QString& path, QString* error) {
        return TRDesktopApps::openFileWithApplication(entry, path, error);
    };
    return environment;
}

TRRoles TRApplication::roles()
{
    TRRoles roles;
    roles.uploads = &m_uploads.uploader();
    roles.urlSchemes = &m_signInRedirects;
    roles.editor = &m_editor;
    roles.viewer = &m_viewer;
    roles.recorder = &m_recorder;
    roles.saver = &m_imageSaverRole;
    roles.latestUploads = &m_lastUploads;
    roles.analytics = &m_analytics;
    roles.dropZone = &m_dropZone;
    roles.about = &m_about;
    roles.serverNotices = &m_noticeChecks;
    roles.downloads = &m_downloadRole;
    roles.preferences = &m_preferences;
    return roles;
}

TRDropHandler::Environment TRApplication::dropHandlerEnvironment()
{
    return TRDropHandler::Environment{
        m_log,
        m_titles,
        [this](const std::shared_ptr<TRImage>& image, const TRUploadDestination& destination,
               const TRImageUploadLink::Retitle& retitle) {
            m_uploads.uploader().uploadImage(image, destination, retitle);
        },
        [this](const QString& path, const TRUploadDestination& destination, const TRImageUploadLink::Retitle& retitle) {
            m_uploads.uploader().uploadFile(path, destination, retitle);
        },
        m_roles.editor,
        [this] { return m_roles.downloads; },
        [this](const QString& path) { m_delegate.openVideoAtPath(path); },
        [this] { return m_settings.advanced()->applyTemplateToOpenedFiles(); },
        [this](const QString& text) { m_notificationWindow.showTextMessage(text); },
        [this] { return int(m_settings.defaultUploadService()); },
        [this](const QStringList& paths, const QString& team, const QString& channel) {
            m_teamExport.sendFiles(paths, team, channel);
        },
    };
}

TRDropAreaWindow::Environment TRApplication::dropZoneEnvironment()
{
    return TRDropAreaWindow::Environment{
        &m_uploads.manager(),
        TRDropAreaView::Environment{m_settings,
                                    m_titles,
                                    [this] { return m_settings.tmpDir(); },
                                    {},
                                    [this] { return m_teamExport.dropChannels(); },
                                    // Tray icons take no drops here: the zone's top row stands in.
                                    [this] {
                                        return m_settings.accounts()->serviceName(
                                            int(m_settings.defaultUploadService()));
                                    },
                                    // The panel closes under the drop: the tooltip under the icon
                                    // tells that it was taken.
                                    [this] {
                                        showTooltip(TRStrings::getSystemLanguage() == 1 ? QStringLiteral("Принято")
                                                                                        : QStringLiteral("Drop taken"));
                                    }},
        &m_compositor,
        &m_drags,
    };
}

QUrl TRApplication::supportMail() const
{
    return QUrl(QStringLiteral("mailto:support@") + m_endpoints.url(TREndpoints::makerSite).host());
}

TRAlertWindow::Environment TRApplication::serverNoticesEnvironment()
{
    QStringList hosts;
    for (const QString& site :
         {TREndpoints::makerSite, TREndpoints::makerDevSite, TREndpoints::makerBetaSite, TREndpoints::makerBlog})
        hosts << m_endpoints.url(site).host();
    return TRAlertWindow::Environment{
        m_noticeFetcher,
        m_endpoints.url(TREndpoints::makerApi, QStringLiteral("/otn")),
        m_defaults,
        m_scheduler,
        m_log,
        m_workspace,
        hosts,
        supportMail(),
        [this] { return m_roles.preferences; },
        [this] { return m_darkTheme.darkMode(); },
    };
}

TRAboutAlert::Environment TRApplication::aboutEnvironment()
{
    return TRAboutAlert::Environment{
        m_workspace,
        m_settings.currentVersion(),
        m_endpoints.url(TREndpoints::makerSite, QStringLiteral("/welcome")),
        supportMail(),
        m_endpoints.url(TREndpoints::makerFacebook),
        m_endpoints.url(TREndpoints::makerTwitter),
        QCoreApplication::applicationDirPath() + QStringLiteral("/../share/doc/tavrilen/CHANGELOG.md"),
    };
}

GoogleAnalyticsReporting::Environment TRApplication::analyticsEnvironment()
{
    return GoogleAnalyticsReporting::Environment{
        m_scheduler,
        m_defaults,
        m_settings,
        m_uploads.manager(),
        m_uploads.environment(),
        m_log,
        m_endpoints.url(TREndpoints::analytics),
        m_defaults.value(GoogleAnalyticsReporting::propertyIdKey, QStringLiteral(TAVRILEN_ANALYTICS_PROPERTY_ID))
            .toString(),
        m_endpoints.url(TREndpoints::makerSite).host(),
        m_settings.currentVersion(),
        QSysInfo::prettyProductName(),
    };
}

TRLastUploadsMenu::Environment TRApplication::lastUploadsEnvironment()
{
    return TRLastUploadsMenu::Environment{
        m_uploads.history(),
        TRFolders::thumbsDir(),
        m_workspace,
        m_tooltip,
        [](const QString& link) {
            if (QClipboard* clipboard = QGuiApplication::clipboard())
                TRPasteboard::insertURLString(*clipboard, link);
        },
        [this] { return m_settings.appearance()->showStartupTooltip(); },
    };
}

TRURLSchemeHandler::Environment TRApplication::urlSchemesEnvironment()
{
    return TRURLSchemeHandler::Environment{
        m_settings,
        m_log,
        m_notifications,
        m_endpoints.url(TREndpoints::makerSite),
        {m_endpoints.url(TREndpoints::makerSite).host(), m_endpoints.url(TREndpoints::makerDevSite).host()},
        QStringLiteral(TAVRILEN_FACEBOOK_APP_ID),
        cloudClient(QStringLiteral("DropboxAppKey"), QStringLiteral(TAVRILEN_DROPBOX_APP_KEY)),
        [this](const QString& text) { m_notificationWindow.showTextMessage(text); },
        [this] { return m_roles.downloads; },
        [this] { return m_roles.preferences; },
        [this] { return m_roles.signIns; },
    };
}

TRVideoSaver::Environment TRApplication::videoSaverEnvironment()
{
    return TRVideoSaver::Environment{
        [this] { return m_settings.saveDir().isEmpty() ? TRFolders::defaultSaveDir() : m_settings.saveDir(); },
        [this] { return int(m_settings.advanced()->gifQuality()); },
        [this] { return int(m_settings.advanced()->gifFPS()); },
        [this](const QString& path) { movieSaved(path); },
        [](const QString& movie, double start, double end, int quality, int fps) {
            return TRFileManager::estimateGifSize(movie, start, end, quality, fps);
        },
    };
}

VRIVideoViewer::Environment TRApplication::viewerEnvironment()
{
    VRIVideoViewer::Environment environment;
    environment.delivery.files = &m_files;
    environment.delivery.log = &m_log;
    environment.delivery.alerts = &m_alerts;
    environment.delivery.tracker = &m_tracker;
    environment.delivery.objects = uploadObjects();
    environment.delivery.moviesDir = [this] { return m_settings.moviesDir(); };
    environment.delivery.gifFPS = [this] { return int(m_settings.advanced()->gifFPS()); };
    environment.delivery.gifQuality = [this] { return int(m_settings.advanced()->gifQuality()); };
    environment.delivery.alwaysSaveMovie = [this] { return m_settings.advanced()->alwaysSaveMovie(); };
    environment.exports.isServiceConfigured
        = [this](int service) { return m_settings.isServiceConfigured(unsigned(service)); };
    environment.exports.loadFolderList
        = [this](TRFolderListDelegate* delegate) { m_uploads.manager().loadFolderList(delegate); };
    environment.uploads = &m_uploads.proxy();
    environment.youtube = &m_youtube;
    environment.defaultUploadService = [this] { return int(m_settings.defaultUploadService()); };
    environment.closeAfterUpload = [this] { return m_settings.closeAfterUpload(); };
    environment.videoFileFormat = [this] { return int(m_settings.advanced()->videoFileFormat()); };
    environment.showPreferencesAtService = [this](int service) {
        if (TRSettingsWindowLink* preferences = m_uploads.environment().preferences())
            preferences->showAtAccountWithSelectedService(service);
    };
    environment.composeEmail = [this](const QString& path, const QString& body) {
        // An argument list, never a shell: the title names the file.
        if (!QProcess::startDetached(QStringLiteral("xdg-email"),
                                     {QStringLiteral("--body"), body, QStringLiteral("--attach"), path}))
            m_alerts.showProblem(QStringLiteral("E-mail"),
                                 TRStrings::getSystemLanguage() == 1
                                     ? QStringLiteral("Почтовая программа не запустилась.")
                                     : QStringLiteral("No e-mail program could be started."),
                                 path);
    };
    environment.welcomeAddress = m_endpoints.url(TREndpoints::makerSite, QStringLiteral("/welcome")).toString();
    environment.notifications = &m_notifications;
    environment.handedOutDir = TRFolders::handedOutDir();
    environment.applicationMenu = &m_applicationMenu;
    environment.syncedFolder = [this] {
        return TRSyncedFolder::locate(*m_settings.accounts()->iCloudDrive(), TRStrings::getSystemLanguage() == 1);
    };
    environment.showFileMessage
        = [this](const QString& text, const QString& path) { m_notificationWindow.showTextMessage(text, path); };
    environment.noSoundOutput = [this, told = std::make_shared<bool>(false)] {
        // Once per run: every movie after the first plays silently without another word.
        if (*told)
            return;
        *told = true;
        const QString text = TRStrings::getSystemLanguage() == 1
                                 ? QStringLiteral("Нет вывода звука: видео воспроизводится без звука.")
                                 : QStringLiteral("There is no sound output: movies play without sound.");
        m_log.addActivity(text, TR_LOG_ORIGIN);
        m_notificationWindow.showTextMessage(text, QString());
    };
    environment.teamRows = [this](std::function<void(VRIVideoDelivery::Ready)> item,
                                  std::function<void(const std::shared_ptr<TRUploadObject>&)> unsent) {
        return m_teamExport.rows([item = std::move(item)](const TRTeamExport::Ready& ready) { item(ready); },
                                 std::move(unsent));
    };
    return environment;
}

TRImageEditor::Environment TRApplication::editorEnvironment()
{
    // The fonts, the engine's states and its log reports come from the editor's library.
    return TRImageEditor::Environment{
        {},
        {},
        {},
        TRFolders::stateDir() + QStringLiteral("/last image.png"),
        [this] { return m_titles.withItemName(QStringLiteral("Image"), QStringLiteral("image")); },
        &m_alerts,
        &m_settings,
        &m_usage,
        [this](const QString& text) { m_notificationWindow.showTextMessage(text); },
        [this] { return std::make_shared<TRCroppedController>(selectionEnvironment()); },
        &m_applicationMenu,
        editorExportEnvironment(),
    };
}

TRImageEditorExportEnvironment TRApplication::editorExportEnvironment()
{
    TRImageEditorExportEnvironment environment;
    environment.settings = &m_settings;
    environment.files = &m_files;
    environment.log = &m_log;
    environment.usage = &m_usage;
    environment.saver = [this] { return &imageSaver(); };
    environment.imageSaved = [this](const QString& path) {
        m_tooltip.setText(TRStrings::text(QStringLiteral("TagTooltip"), QStringLiteral("Image saved")));
        m_tooltip.setAction([this, path] {
            m_workspace.selectFile(path);
            m_usage.tagTooltipClickWithSource(1);
        });
        m_tooltip.showAD();
    };
    environment.openWithApplication = [](const QString& entry, const QString& path, QString* error) {
        return TRDesktopApps::openFileWithApplication(entry, path, error);
    };
    environment.openURL = [this](const QUrl& link) { return m_workspace.openURL(link); };
    environment.uploads = &m_uploads.proxy();
    environment.notices = [this] { return &m_notificationWindow; };
    environment.preferences = m_uploads.environment().preferences;
    environment.showMessage = [this](const QString& title, const QString& text, const QUrl& link) {
        if (link.isEmpty())
            m_notificationWindow.showMessageWithTitle(title, text);
        else
            m_notificationWindow.showMessageWithTitle(title, text, link.toString());
    };
    environment.showFileMessage
        = [this](const QString& text, const QString& path) { m_notificationWindow.showTextMessage(text, path); };
    environment.clipboard = QGuiApplication::clipboard();
    environment.welcomePage = m_endpoints.url(TREndpoints::makerSite, QStringLiteral("/welcome"));
    environment.loadFolderList
        = [this](TRFolderListDelegate* delegate) { m_uploads.manager().loadFolderList(delegate); };
    environment.googleDriveSignedIn = [] {
        const TRGoogleDriveAuth* auth = TRGoogleDriveAuth::instance();
        return auth && auth->isSignedIn();
    };
    environment.notifications = &m_notifications;
    environment.teamRows = [this](std::function<std::shared_ptr<TRUploadObject>()> item) {
        return m_teamExport.rows([item = std::move(item)](const TRTeamExport::Ready& ready) { ready(item()); });
    };
    return environment;
}

TRImageSaver& TRApplication::imageSaver()
{
    if (!m_imageSaver)
        m_imageSaver = std::make_unique<TRImageSaver>(TRImageSaver::Environment{
            m_settings,
            m_files,
            [this](const QString& path) {
                m_tooltip.setText(TRStrings::text(QStringLiteral("TagTooltip"), QStringLiteral("Image saved")));
                m_tooltip.setAction([this, path] { m_workspace.selectFile(path); });
                m_tooltip.showAD();
            },
            &m_usage,
            [] {
                qreal ratio = 1;
                for (const QScreen* screen : QGuiApplication::screens())
                    ratio = std::max(ratio, screen->devicePixelRatio());
                return ratio;
            },
            &m_alerts,
        });
    return *m_imageSaver;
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
        &m_usage,
    };
}

VRIWindow::Environment TRApplication::recorderEnvironment(TRCaptureDevices& devices, TRCameras& cameras)
{
    return VRIWindow::Environment{
        m_scheduler,
        m_defaults,
        m_settings,
        m_titles,
        m_log,
        m_alerts,
        m_tracker,
        m_notifications,
        m_hotkeys,
        [this] { return m_screenMaker.flipHeight(); },
        [this](const QString& path) { movieSaved(path); },
        [this](const QString& path) {
            // A fresh recording: the viewer removes it once every delivery and export of it has finished
            // (the movie's own pixel size is read from the file).
            m_viewer.openRecording(path, QSize());
        },
        devices,
        cameras,
        [this] {
            m_workspace.openURL(
                m_endpoints.url(TREndpoints::makerBlog, QStringLiteral("/how-to-record-video-with-the-system-audio/")));
        },
        &m_compositor,
        [this](const QString& text) {
            if (m_settings.appearance()->showStartupTooltip())
                showTooltip(text);
        },
        // In a Wayland session the screen is recorded through the desktop portal's screen cast.
        m_wayland.isWayland() ? &m_wayland.portal() : nullptr,
    };
}

TRWebcamController::Environment TRApplication::webcamEnvironment(TRCaptureDevices& devices, TRCameras& cameras)
{
    return TRWebcamController::Environment{
        m_scheduler,
        m_log,
        m_titles,
        cameras,
        devices,
        [this] { return m_settings.moviesDir(); },
        [this](const std::shared_ptr<TRImage>& image) { m_dispatch.imageAction(image); },
        [this](const QString& path) { m_viewer.openVideo(path); },
        // The clips' writer: the recorder library's recording module (TRRecorderAndWebcam).
        {},
        [this](const QString& text) { m_alerts.showProblem(QStringLiteral("Webcamera"), text, QString()); },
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
        &m_recorder,
        [this](const std::shared_ptr<TRImage>& image) { m_dispatch.imageAction(image); },
        m_wayland.windowCast(),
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
        [this](const QString& id) {
            const QByteArray startup = id.toUtf8();
            m_processType.setStartupId(startup);
            // A start that opens no window (a capture, a command) is done all the same.
            m_scheduler.singleShot(std::chrono::seconds(3), [this, startup] { m_processType.completeStartup(startup); });
        },
        [this](const QUrl& site, std::function<void(const QString&)> answered) {
            m_siteCheck.check(site, std::move(answered));
        },
    };
}
