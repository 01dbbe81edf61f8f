#include "app/TRUploadsWiring.h"

#include "app/TRCloudAccountsWiring.h"
#include "app/TREditingWiring.h"
#include "app/TRFoundationWiring.h"
#include "app/TRNoticesWiring.h"
#include "app/TRRecordingWiring.h"
#include "app/TRServiceList.h"
#include "foundation/TREndpoints.h"
#include "foundation/TRFolders.h"
#include "image/PasteboardHelpers.h"
#include "settings/TRDropboxSignIn.h"
#include "settings/TRGoogleDriveAuth.h"
#include "settings/TRSettingsWindowLink.h"
#include "shell/GoogleAnalyticsReporting.h"
#include "shell/TRLastUploadsMenu.h"
#include "shell/TRRoles.h"
#include "shell/TRURLSchemeHandler.h"
#include "upload/TRUploadObject.h"
#include "upload/ui/TRCloudAppAllowance.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMetaObject>
#include <QSysInfo>

TRUploadsWiring::TRUploadsWiring(TRFoundationWiring& foundation, TRNoticesWiring& notices, TRCloudAccountsWiring& cloud,
                                 TREditingWiring& editing, TRRecordingWiring& recording, TRRoles& roles)
    : m_foundation(foundation)
    , m_notices(notices)
    , m_cloud(cloud)
    , m_editing(editing)
    , m_recording(recording)
    , m_roles(roles)
    , tracker{m_foundation.scheduler, m_foundation.notifications}
    , pipeline(uploadEnvironment(), &tracker, uploadObjects())
    , analytics(analyticsEnvironment())
    , lastUploads(lastUploadsEnvironment())
    , urlSchemes(urlSchemesEnvironment())
{
    tracker.addItem(&pipeline.manager());
    progressJobs.setChanged([this] { tracker.progressChanged(); });
    tracker.addItem(&progressJobs);
    m_roles.uploads = &pipeline.uploader();
    m_roles.latestUploads = &lastUploads;
    m_roles.analytics = &analytics;
}

TRUploadsWiring::~TRUploadsWiring()
{
    progressJobs.setChanged({});
    tracker.removeItem(&progressJobs);
}

TRUploadEnvironment TRUploadsWiring::uploadEnvironment()
{
    TRUploadEnvironment environment;
    environment.network = &m_foundation.network;
    environment.progressJobs = &progressJobs;
    environment.endpoints = &m_foundation.endpoints;
    environment.settings = &m_foundation.settings;
    environment.log = &m_foundation.log;
    environment.scheduler = &m_foundation.scheduler;
    environment.notifications = &m_foundation.notifications;
    environment.files = &m_foundation.files;
    environment.workspace = &m_foundation.workspace;
    environment.notices = [this] { return &m_notices.notificationWindow; };
    // Until the preferences window is built, asking for the maker's account opens the login.
    environment.preferences = [this]() -> TRSettingsWindowLink* {
        return m_roles.preferences ? m_roles.preferences : &m_cloud.signInPrompt;
    };
    // Only a viewer that exists hears of finished uploads: a notice never makes one.
    environment.videoViewer = [this] { return m_recording.viewer.uploads(); };
    // After the step that handed the item over: it may close the editor once the queue took the
    // item, and a handler that fails at once reports before that.
    environment.reopenEditor = [this] {
        QMetaObject::invokeMethod(
            qApp,
            [this] {
                if (!m_editing.editor.isVisible())
                    m_editing.editor.show();
            },
            Qt::QueuedConnection);
    };
    environment.reopenVideoViewer = [this](const QString& path) {
        QMetaObject::invokeMethod(
            qApp, [this, path] { m_recording.viewer.openVideo(path); }, Qt::QueuedConnection);
    };
    environment.copyText = [](const QString& text) {
        if (QClipboard* clipboard = QGuiApplication::clipboard())
            TRPasteboard::forceInsertURLString(*clipboard, text);
    };
    environment.thumbsDir = TRFolders::thumbsDir();
    environment.analytics = &m_notices.usage;
    return environment;
}

TRUploadObject::Environment TRUploadsWiring::uploadObjects()
{
    TRUploadObject::Environment environment = TRUploadObject::Environment::shared();
    // While the editor shows, its file type types the image files uploaded.
    environment.visibleEditorFormat = [this] { return TRUploadObject::Environment::visibleFormatOf(m_roles.editor)(); };
    return environment;
}

GoogleAnalyticsReporting::Environment TRUploadsWiring::analyticsEnvironment()
{
    return GoogleAnalyticsReporting::Environment{
        m_foundation.scheduler,
        m_foundation.defaults,
        m_foundation.settings,
        pipeline.manager(),
        pipeline.environment(),
        m_foundation.log,
        m_foundation.endpoints.url(TREndpoints::analytics),
        m_foundation.defaults
            .value(GoogleAnalyticsReporting::propertyIdKey, QStringLiteral(TAVRILEN_ANALYTICS_PROPERTY_ID))
            .toString(),
        m_foundation.endpoints.url(TREndpoints::makerSite).host(),
        m_foundation.settings.currentVersion(),
        QSysInfo::prettyProductName(),
    };
}

TRLastUploadsMenu::Environment TRUploadsWiring::lastUploadsEnvironment()
{
    return TRLastUploadsMenu::Environment{
        pipeline.history(),
        TRFolders::thumbsDir(),
        m_foundation.workspace,
        m_notices.tooltip,
        [](const QString& link) {
            if (QClipboard* clipboard = QGuiApplication::clipboard())
                TRPasteboard::insertURLString(*clipboard, link);
        },
        [this] { return m_foundation.settings.appearance()->showStartupTooltip(); },
    };
}

TRURLSchemeHandler::Environment TRUploadsWiring::urlSchemesEnvironment()
{
    return TRURLSchemeHandler::Environment{
        m_foundation.settings,
        m_foundation.log,
        m_foundation.notifications,
        m_foundation.endpoints.url(TREndpoints::makerSite),
        {m_foundation.endpoints.url(TREndpoints::makerSite).host(),
         m_foundation.endpoints.url(TREndpoints::makerDevSite).host()},
        QStringLiteral(TAVRILEN_FACEBOOK_APP_ID),
        m_foundation.cloudClient(QStringLiteral("DropboxAppKey"), QStringLiteral(TAVRILEN_DROPBOX_APP_KEY)),
        [this](const QString& text) { m_notices.notificationWindow.showTextMessage(text); },
        [this] { return m_roles.downloads; },
        [this] { return m_roles.preferences; },
        [this] { return m_roles.signIns; },
    };
}

void TRUploadsWiring::registerServices()
{
    // The upload services the program offers besides the maker's cloud.
    TRGoogleDriveAuth::setInstance(&m_cloud.googleDrive);
    TRDropboxSignIn::setInstance(&m_cloud.dropbox);
    registerAllServices(pipeline,
                        {m_cloud.googleDrive, [this] { return m_cloud.boxClient(); }, m_cloud.dropbox, m_cloud.youtube,
                         // When CloudApp's allowance is used up the user may send the item to the maker's cloud.
                         trCloudAppAllowance(m_foundation.settings, m_foundation.notifications, pipeline.proxy())});
}
