#include "app/TRRecordingWiring.h"

#include "app/TRCaptureWiring.h"
#include "app/TRCloudAccountsWiring.h"
#include "app/TREditingWiring.h"
#include "app/TRFoundationWiring.h"
#include "app/TRNoticesWiring.h"
#include "app/TRRecorderOnDemand.h"
#include "app/TRShellWiring.h"
#include "app/TRTeamExport.h"
#include "app/TRUploadsWiring.h"
#include "app/TRVideoViewerOnDemand.h"
#include "foundation/TREndpoints.h"
#include "foundation/TRFolders.h"
#include "foundation/TRStrings.h"
#include "image/TRFileManager.h"
#include "image/TRImage.h"
#include "platform/TRMailComposer.h"
#include "settings/TRSettingsWindowLink.h"
#include "shell/TRRoles.h"
#include "upload/TRUploadObject.h"

#include <functional>

TRRecordingWiring::TRRecordingWiring(TRFoundationWiring& foundation, TRCaptureWiring& capture, TRNoticesWiring& notices,
                                     TRUploadsWiring& uploads, TRCloudAccountsWiring& cloud, TREditingWiring& editing,
                                     TRShellWiring& shell, TRRoles& roles)
    : m_foundation(foundation)
    , m_capture(capture)
    , m_notices(notices)
    , m_uploads(uploads)
    , m_cloud(cloud)
    , m_editing(editing)
    , m_shell(shell)
    , m_roles(roles)
    , viewer(TRVideoViewerOnDemand::Environment{
          [this] {
              return TRVideoViewerAndSaver::Environment{videoSaverEnvironment(),
                                                        [this] { return viewerEnvironment(); }};
          },
          m_foundation.log,
          [this](const QString& reason) { m_notices.notificationWindow.showTextMessage(reason); },
      })
    , recorder(TRRecorderOnDemand::Environment{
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
          m_foundation.log,
          [this](const QString& reason) { m_notices.notificationWindow.showTextMessage(reason); },
          // On a Wayland desktop without GlobalShortcuts the recorder's keys are the user's to bind.
          [this] {
              m_capture.wayland.tellRecorderShortcutsOnce(
                  [this](const QString& text) { m_notices.notificationWindow.showTextMessage(text); });
          },
      })
{
    m_roles.viewer = &viewer;
    m_roles.recorder = &recorder;
}

TRRecordingWiring::~TRRecordingWiring() = default;

TRVideoSaver::Environment TRRecordingWiring::videoSaverEnvironment()
{
    return TRVideoSaver::Environment{
        [this] {
            return m_foundation.settings.saveDir().isEmpty() ? TRFolders::defaultSaveDir()
                                                             : m_foundation.settings.saveDir();
        },
        [this] { return int(m_foundation.settings.advanced()->gifQuality()); },
        [this] { return int(m_foundation.settings.advanced()->gifFPS()); },
        [this](const QString& path) { movieSaved(path); },
        [](const QString& movie, double start, double end, int quality, int fps) {
            return TRFileManager::estimateGifSize(movie, start, end, quality, fps);
        },
    };
}

VRIVideoViewer::Environment TRRecordingWiring::viewerEnvironment()
{
    VRIVideoViewer::Environment environment;
    environment.delivery.files = &m_foundation.files;
    environment.delivery.log = &m_foundation.log;
    environment.delivery.alerts = &m_foundation.alerts;
    environment.delivery.tracker = &m_uploads.tracker;
    environment.delivery.objects = m_uploads.uploadObjects();
    environment.delivery.moviesDir = [this] { return m_foundation.settings.moviesDir(); };
    environment.delivery.gifFPS = [this] { return int(m_foundation.settings.advanced()->gifFPS()); };
    environment.delivery.gifQuality = [this] { return int(m_foundation.settings.advanced()->gifQuality()); };
    environment.delivery.alwaysSaveMovie = [this] { return m_foundation.settings.advanced()->alwaysSaveMovie(); };
    environment.exports.isServiceConfigured
        = [this](int service) { return m_foundation.settings.isServiceConfigured(unsigned(service)); };
    environment.exports.loadFolderList
        = [this](TRFolderListDelegate* delegate) { m_uploads.pipeline.manager().loadFolderList(delegate); };
    environment.uploads = &m_uploads.pipeline.proxy();
    environment.youtube = &m_cloud.youtube;
    environment.defaultUploadService = [this] { return int(m_foundation.settings.defaultUploadService()); };
    environment.closeAfterUpload = [this] { return m_foundation.settings.closeAfterUpload(); };
    environment.videoFileFormat = [this] { return int(m_foundation.settings.advanced()->videoFileFormat()); };
    environment.showPreferencesAtService = [this](int service) {
        if (TRSettingsWindowLink* preferences = m_uploads.pipeline.environment().preferences())
            preferences->showAtAccountWithSelectedService(service);
    };
    environment.composeEmail
        = [this](const QString& path, const QString& body) { trComposeEmail(body, path, m_foundation.alerts); };
    environment.welcomeAddress
        = m_foundation.endpoints.url(TREndpoints::makerSite, QStringLiteral("/welcome")).toString();
    environment.notifications = &m_foundation.notifications;
    environment.handedOutDir = TRFolders::handedOutDir();
    environment.applicationMenu = &m_editing.applicationMenu;
    environment.syncedFolder = [this] {
        return TRSyncedFolder::locate(*m_foundation.settings.accounts()->iCloudDrive(),
                                      TRStrings::getSystemLanguage() == 1);
    };
    environment.showFileMessage = [this](const QString& text, const QString& path) {
        m_notices.notificationWindow.showTextMessage(text, path);
    };
    environment.teamRows = [this](std::function<void(VRIVideoDelivery::Ready)> item,
                                  std::function<void(const std::shared_ptr<TRUploadObject>&)> unsent) {
        return m_cloud.teamExport.rows([item = std::move(item)](const TRTeamExport::Ready& ready) { item(ready); },
                                       std::move(unsent));
    };
    return environment;
}

VRIWindow::Environment TRRecordingWiring::recorderEnvironment(TRCaptureDevices& devices, TRCameras& cameras)
{
    return VRIWindow::Environment{
        m_foundation.scheduler,
        m_foundation.defaults,
        m_foundation.settings,
        m_foundation.titles,
        m_foundation.log,
        m_foundation.alerts,
        m_uploads.tracker,
        m_foundation.notifications,
        m_notices.hotkeys,
        [this] { return m_capture.screenMaker.flipHeight(); },
        [this](const QString& path) { movieSaved(path); },
        [this](const QString& path) {
            // A fresh recording: the viewer removes it once every delivery and export of it has finished
            // (the movie's own pixel size is read from the file).
            viewer.openRecording(path, QSize());
        },
        devices,
        cameras,
        [this] {
            m_foundation.workspace.openURL(m_foundation.endpoints.url(
                TREndpoints::makerBlog, QStringLiteral("/how-to-record-video-with-the-system-audio/")));
        },
        &m_capture.compositor,
        [this](const QString& text) {
            if (m_foundation.settings.appearance()->showStartupTooltip())
                m_notices.tooltip.showMessage(text);
        },
        // In a Wayland session the screen is recorded through the desktop portal's screen cast.
        m_capture.wayland.isWayland() ? &m_capture.wayland.portal() : nullptr,
    };
}

TRWebcamController::Environment TRRecordingWiring::webcamEnvironment(TRCaptureDevices& devices, TRCameras& cameras)
{
    return TRWebcamController::Environment{
        m_foundation.scheduler,
        m_foundation.log,
        m_foundation.titles,
        cameras,
        devices,
        [this] { return m_foundation.settings.moviesDir(); },
        [this](const std::shared_ptr<TRImage>& image) { m_shell.dispatch.imageAction(image); },
        [this](const QString& path) { viewer.openVideo(path); },
        // The clips' writer: the recorder library's recording module (TRRecorderAndWebcam).
        {},
        [this](const QString& text) { m_foundation.alerts.showProblem(QStringLiteral("Webcamera"), text, QString()); },
    };
}

void TRRecordingWiring::movieSaved(const QString& path)
{
    // "Movie saved" under the tray icon when the appearance settings show such tooltips.
    if (m_foundation.settings.appearance()->showStartupTooltip())
        m_notices.tooltip.showSaved(QStringLiteral("Movie saved"), path, m_notices.revealFile(), &m_notices.usage, 2);
    m_notices.usage.tagTooltipShowWithSource(2);
}
