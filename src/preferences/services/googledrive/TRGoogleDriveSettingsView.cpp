#include "preferences/services/googledrive/TRGoogleDriveSettingsView.h"

#include "foundation/ui/TRLabel.h"
#include "preferences/TRDirectoryChooserView.h"
#include "preferences/TRServiceLogoutLine.h"
#include "preferences/TRServiceOAuthView.h"
#include "preferences/services/TRCloudPageFaces.h"
#include "settings/TRSettingsManager.h"
#include "upload/services/googledrive/TRGoogleDriveFolders.h"
#include "upload/services/googledrive/TRGoogleDriveSignIn.h"
#include "widgets/TREditorTextButton.h"

#include <QJsonArray>
#include <QTextEdit>
#include <QWindow>

TRGoogleDriveSettingsView::TRGoogleDriveSettingsView(Environment environment, QSize size, QWidget* parent)
    : QWidget(parent)
    , m_env(std::move(environment))
    , m_folders(new TRGoogleDriveFolders(m_env.uploads, m_env.signIn, this))
{
    resize(size);
    m_unauthView = TRCloudPageFaces::signInBlock(
        *this, size, title,
        m_env.russian ? QStringLiteral("Войдите в Google Drive в браузере, чтобы загружать снимки и видео в свою "
                                       "папку и делиться ссылками на них.")
                      : QStringLiteral("Sign in to Google Drive in your browser to upload captures and videos to a "
                                       "folder of yours and share links to them."),
        [this] { login(); });

    m_authView = new TRDirectoryChooserView(
        title, TRDirectoryChooserView::Environment{*this, [this](const QString& path) { saved(path); }, true}, this);
    // The switch for public links is the frame's, beside "Make default".
    m_authView->setGeometry(0, 0, size.width(), size.height());
    m_authView->setProgressJobs(m_env.uploads.progressJobs, QStringLiteral("folder list"));
    m_authView->hide();

    QObject::connect(&m_env.signIn, &TRGoogleDriveSignIn::signedInChanged, this, [this] {
        reloadCredentials();
        // Written, so that the Account pane's marks follow the sign-in.
        if (m_env.changed)
            m_env.changed();
    });
}

TRGoogleDriveSettingsView::~TRGoogleDriveSettingsView() = default;

void TRGoogleDriveSettingsView::setLogoutLine(TRServiceLogoutLine* line)
{
    m_line = line;
    if (m_line)
        m_line->logoutLabel()->setOnClick([this] {
            if (!m_env.signIn.isSignedIn())
                return login();
            // The chosen folder stays in the account for the next sign-in.
            m_env.signIn.signOut();
            showUnauth();
            if (m_env.changed)
                m_env.changed();
        });
    reloadCredentials();
}

void TRGoogleDriveSettingsView::updateLine()
{
    if (!m_line)
        return;
    const bool signedIn = m_env.signIn.isSignedIn();
    m_line->setUsername(signedIn ? m_env.signIn.userEmail().value_or(QString()) : QString());
    m_line->setLogged(signedIn);
    m_line->setVisible(signedIn);
}

void TRGoogleDriveSettingsView::showUnauth()
{
    m_authView->hide();
    m_unauthView->show();
    updateLine();
}

void TRGoogleDriveSettingsView::showAuth()
{
    m_unauthView->hide();
    m_authView->show();
    if (m_authView->isEditing())
        m_authView->save();
    updateLine();
}

void TRGoogleDriveSettingsView::reloadCredentials()
{
    if (!m_env.signIn.isSignedIn()) {
        showUnauth();
        return;
    }
    showAuth();
    const auto account = m_env.settings.accounts()->googleDrive();
    const QString folderId = account->folderId().value_or(QString());
    const QString path = account->path().value_or(QString());
    if (folderId.isEmpty() || path.isEmpty() || path == QLatin1String("/")) {
        m_authView->setPath(QStringLiteral("/"));
        return;
    }
    m_ids.insert(path, folderId);
    QPointer<TRGoogleDriveSettingsView> self(this);
    m_folders->getFolder(folderId, [self, path, folderId](TRGoogleDriveFolders::Outcome outcome,
                                                          const QJsonObject& folder, const QString&) {
        if (!self)
            return;
        const bool root = outcome == TRGoogleDriveFolders::Outcome::Found && folder.value("ownedByMe").toBool()
                          && folder.value("parents").toArray().isEmpty();
        if (outcome == TRGoogleDriveFolders::Outcome::NotFound) {
            // Drive says the folder is gone: the choice goes, uploads land in the root.
            auto account = self->m_env.settings.accounts()->googleDrive();
            account->setFolderId(std::nullopt);
            account->setPath(std::nullopt);
            account->setIsNull(true);
            if (self->m_env.changed)
                self->m_env.changed();
            self->m_authView->setPath(QStringLiteral("/"));
            if (self->m_env.alert)
                self->m_env.alert(self, QStringLiteral("Google Drive: folder trashed or not exist"));
            return;
        }
        // Found, or not readable now (kept: a passing failure forgets nothing).
        self->m_authView->setPath(root ? QStringLiteral("/") : path);
    });
}

void TRGoogleDriveSettingsView::flushCredentials()
{
    m_env.settings.flushSettings();
}

void TRGoogleDriveSettingsView::login()
{
    // Google's page would open with an empty client id and wait for nothing.
    if (!m_env.signIn.hasRegistration()) {
        TRCloudPageFaces::tellNoRegistration(
            m_env.uploads, title, {QStringLiteral("GoogleDriveClientID"), QStringLiteral("GoogleDriveClientSecret")},
            m_env.russian);
        return;
    }
    QWindow* handle = window() ? window()->windowHandle() : nullptr;
    QPointer<TRGoogleDriveSettingsView> self(this);
    m_signInJob = TRCloudPageFaces::signInJob(m_env.uploads, [this] { m_env.signIn.cancelSignIn(); });
    m_env.signIn.showSignIn(handle, [self](bool, const QString&) {
        if (!self)
            return;
        self->m_signInJob.reset();
        self->reloadCredentials();
    });
}

void TRGoogleDriveSettingsView::listFolders(const QString& path, Reply reply)
{
    QPointer<TRGoogleDriveSettingsView> self(this);
    auto answer
        = [self, path, reply](TRGoogleDriveFolders::Outcome outcome, const QJsonArray& files, const QString& error) {
              if (!self)
                  return;
              if (outcome != TRGoogleDriveFolders::Outcome::Found) {
                  reply({}, error.isEmpty() ? QStringLiteral("Google Drive did not answer") : error);
                  return;
              }
              // Drive allows two folders of one name (and the top list mixes the user's folders
              // with shared ones): each row keeps its own id, and the folder opened is the one
              // whose row the user chose.
              QStringList names;
              QStringList ids;
              for (const QJsonValue& value : files) {
                  const QJsonObject file = value.toObject();
                  names << file.value("name").toString();
                  ids << file.value("id").toString();
              }
              self->m_rows.insert(path, ids);
              reply(names, QString());
          };
    if (path == QLatin1String("/") || path.isEmpty()) {
        m_folders->listTop(answer);
        return;
    }
    const QString id = m_ids.value(path);
    if (id.isEmpty()) {
        reply({}, m_env.russian ? QStringLiteral("Папка не найдена") : QStringLiteral("No such folder"));
        return;
    }
    m_folders->listChildren(id, answer);
}

void TRGoogleDriveSettingsView::willEnter(const QString& parent, int row, const QString& child)
{
    const QStringList ids = m_rows.value(parent);
    if (row >= 0 && row < ids.size())
        m_ids.insert(child, ids[row]);
}

void TRGoogleDriveSettingsView::saved(const QString& path)
{
    auto account = m_env.settings.accounts()->googleDrive();
    const QString id = m_ids.value(path);
    if (path == QLatin1String("/") || id.isEmpty()) {
        account->setFolderId(std::nullopt);
        account->setPath(std::nullopt);
        account->setIsNull(true);
    } else {
        account->setFolderId(id);
        account->setPath(path);
    }
    m_env.settings.flushSettings();
    if (m_env.changed)
        m_env.changed();
}
