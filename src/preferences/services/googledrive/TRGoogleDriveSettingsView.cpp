#include "preferences/services/googledrive/TRGoogleDriveSettingsView.h"

#include "preferences/TRDirectoryChooserView.h"
#include "preferences/services/TRCloudPageFaces.h"
#include "settings/TRSettingsManager.h"
#include "upload/services/googledrive/TRGoogleDriveFolders.h"
#include "upload/services/googledrive/TRGoogleDriveSignIn.h"

#include <QJsonArray>

TRGoogleDriveSettingsView::TRGoogleDriveSettingsView(Environment environment, QSize size, QWidget* parent)
    : TRCloudAccountPage(environment.uploads,
                         {title,
                          environment.russian
                              ? QStringLiteral("Войдите в Google Drive в браузере, чтобы загружать снимки и видео в "
                                               "свою папку и делиться ссылками на них.")
                              : QStringLiteral("Sign in to Google Drive in your browser to upload captures and videos "
                                               "to a folder of yours and share links to them."),
                          true},
                         size, parent)
    , m_env(std::move(environment))
    , m_folders(new TRGoogleDriveFolders(m_env.uploads, m_env.signIn, this))
{
    // The switch for public links is the frame's, beside "Make default".
    QObject::connect(&m_env.signIn, &TRGoogleDriveSignIn::signedInChanged, this, [this] {
        reloadCredentials();
        // Written, so that the Account pane's marks follow the sign-in.
        if (m_env.changed)
            m_env.changed();
    });
}

TRGoogleDriveSettingsView::~TRGoogleDriveSettingsView() = default;

std::optional<QString> TRGoogleDriveSettingsView::signedInAs() const
{
    // None while signed out.
    return m_env.signIn.userEmail();
}

void TRGoogleDriveSettingsView::logout()
{
    // The chosen folder stays in the account for the next sign-in.
    m_env.signIn.signOut();
    showSignedOut();
    if (m_env.changed)
        m_env.changed();
}

void TRGoogleDriveSettingsView::reloadSignedIn()
{
    const auto account = m_env.settings.accounts()->googleDrive();
    const QString folderId = account->folderId().value_or(QString());
    const QString path = account->path().value_or(QString());
    if (folderId.isEmpty() || path.isEmpty() || path == QLatin1String("/")) {
        authView()->setPath(QStringLiteral("/"));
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
            self->authView()->setPath(QStringLiteral("/"));
            if (self->m_env.alert)
                self->m_env.alert(self, QStringLiteral("Google Drive: folder trashed or not exist"));
            return;
        }
        // Found, or not readable now (kept: a passing failure forgets nothing).
        self->authView()->setPath(root ? QStringLiteral("/") : path);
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
    QWindow* handle = parentWindowHandle();
    m_env.signIn.showSignIn(handle, trackSignIn([this] { m_env.signIn.cancelSignIn(); },
                                                [this](bool, const QString&) { reloadCredentials(); }));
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
