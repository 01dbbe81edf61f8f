#include "app/TREditingWiring.h"

#include "app/TRCloudAccountsWiring.h"
#include "app/TRFoundationWiring.h"
#include "app/TRImageEditorOnDemand.h"
#include "app/TRNoticesWiring.h"
#include "app/TRShellWiring.h"
#include "app/TRTeamExport.h"
#include "app/TRUploadsWiring.h"
#include "capture/TRCroppedController.h"
#include "editor/TRImageEditor.h"
#include "foundation/TREndpoints.h"
#include "foundation/TRFolders.h"
#include "foundation/TRNotificationCenter.h"
#include "image/ui/TRImageSaver.h"
#include "platform/TRDesktopApps.h"
#include "settings/TRGoogleDriveAuth.h"
#include "shell/TRRoles.h"
#include "upload/TRUploadObject.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QScreen>

#include <functional>

TREditingWiring::TREditingWiring(TRFoundationWiring& foundation, TRNoticesWiring& notices, TRUploadsWiring& uploads,
                                 TRCloudAccountsWiring& cloud, TRShellWiring& shell, TRRoles& roles)
    : m_foundation(foundation)
    , m_notices(notices)
    , m_uploads(uploads)
    , m_cloud(cloud)
    , m_shell(shell)
    , m_roles(roles)
    , applicationMenu{[this](const QString& action) { m_shell.delegate.performAction(action); },
                      [this] { m_foundation.notifications.post(TRNotificationName::icloudUpload); }}
    , editor(TRImageEditorOnDemand::Environment{
          [this] { return editorEnvironment(); },
          m_foundation.log,
          [this] { return m_foundation.settings.fontsSettings()->getCurrentPathes(); },
          [this](const QString& reason) { m_notices.notificationWindow.showTextMessage(reason); },
      })
{
    m_roles.editor = &editor;
    m_roles.saver = &imageSaverRole;
}

TREditingWiring::~TREditingWiring() = default;

TRImageSaver& TREditingWiring::imageSaver()
{
    if (!m_imageSaver)
        m_imageSaver = std::make_unique<TRImageSaver>(TRImageSaver::Environment{
            m_foundation.settings,
            m_foundation.files,
            [this](const QString& path) {
                m_notices.tooltip.showSaved(QStringLiteral("Image saved"), path, m_notices.revealFile());
            },
            &m_notices.usage,
            [] {
                qreal ratio = 1;
                for (const QScreen* screen : QGuiApplication::screens())
                    ratio = std::max(ratio, screen->devicePixelRatio());
                return ratio;
            },
            &m_foundation.alerts,
        });
    return *m_imageSaver;
}

TRImageEditor::Environment TREditingWiring::editorEnvironment()
{
    // The fonts, the engine's states and its log reports come from the editor's library.
    return TRImageEditor::Environment{
        {},
        {},
        {},
        TRFolders::stateDir() + QStringLiteral("/last image.png"),
        [this] { return m_foundation.titles.withItemName(QStringLiteral("Image"), QStringLiteral("image")); },
        &m_foundation.alerts,
        &m_foundation.settings,
        &m_notices.usage,
        [this](const QString& text) { m_notices.notificationWindow.showTextMessage(text); },
        [this] { return std::make_shared<TRCroppedController>(m_shell.selectionEnvironment()); },
        &applicationMenu,
        editorExportEnvironment(),
    };
}

TRImageEditorExportEnvironment TREditingWiring::editorExportEnvironment()
{
    TRImageEditorExportEnvironment environment;
    environment.settings = &m_foundation.settings;
    environment.files = &m_foundation.files;
    environment.log = &m_foundation.log;
    environment.usage = &m_notices.usage;
    environment.saver = [this] { return &imageSaver(); };
    environment.imageSaved = [this](const QString& path) {
        m_notices.tooltip.showSaved(QStringLiteral("Image saved"), path, m_notices.revealFile(), &m_notices.usage, 1);
    };
    environment.openWithApplication = [](const QString& entry, const QString& path, QString* error) {
        return TRDesktopApps::openFileWithApplication(entry, path, error);
    };
    environment.openURL = [this](const QUrl& link) { return m_foundation.workspace.openURL(link); };
    environment.uploads = &m_uploads.pipeline.proxy();
    environment.notices = [this] { return &m_notices.notificationWindow; };
    environment.preferences = m_uploads.pipeline.environment().preferences;
    environment.showMessage = [this](const QString& title, const QString& text, const QUrl& link) {
        if (link.isEmpty())
            m_notices.notificationWindow.showMessageWithTitle(title, text);
        else
            m_notices.notificationWindow.showMessageWithTitle(title, text, link.toString());
    };
    environment.showFileMessage = [this](const QString& text, const QString& path) {
        m_notices.notificationWindow.showTextMessage(text, path);
    };
    environment.clipboard = QGuiApplication::clipboard();
    environment.welcomePage = m_foundation.endpoints.url(TREndpoints::makerSite, QStringLiteral("/welcome"));
    environment.loadFolderList
        = [this](TRFolderListDelegate* delegate) { m_uploads.pipeline.manager().loadFolderList(delegate); };
    environment.googleDriveSignedIn = [] {
        const TRGoogleDriveAuth* auth = TRGoogleDriveAuth::instance();
        return auth && auth->isSignedIn();
    };
    environment.notifications = &m_foundation.notifications;
    environment.teamRows = [this](std::function<std::shared_ptr<TRUploadObject>()> item) {
        return m_cloud.teamExport.rows([item = std::move(item)](const TRTeamExport::Ready& ready) { ready(item()); });
    };
    return environment;
}
