#include "preferences/services/dropbox/TRDropboxSettingsView.h"

#include "foundation/TRAnalytics.h"
#include "preferences/TRDirectoryChooserView.h"
#include "settings/TRSettingsManager.h"
#include "upload/TROAuthSheet.h"
#include "upload/TRUploadEnvironment.h"
#include "upload/TRUploadNotices.h"
#include "upload/services/dropbox/TRDropboxAuthFlow.h"
#include "upload/services/dropbox/TRDropboxClient.h"
#include "upload/services/dropbox/TRDropboxFolderLister.h"

TRDropboxSettingsView::TRDropboxSettingsView(Environment environment, QSize size, QWidget* parent)
    : TRCloudAccountPage(environment.uploads,
                         {title,
                          environment.russian
                              ? QStringLiteral("Войдите в Dropbox в браузере, чтобы загружать снимки и видео в свою "
                                               "папку и получать на них ссылки.")
                              : QStringLiteral("Sign in to Dropbox in your browser to upload captures and videos to a "
                                               "folder of yours and get links to them."),
                          false, true},
                         size, parent)
    , m_env(std::move(environment))
{
}

TRDropboxSettingsView::~TRDropboxSettingsView() = default;

QString TRDropboxSettingsView::shownName(const std::optional<QString>& displayName)
{
    if (!displayName || displayName->isEmpty() || *displayName == QLatin1String("Dropbox account"))
        return title;
    return *displayName;
}

std::optional<QString> TRDropboxSettingsView::signedInAs() const
{
    if (!m_env.client.isSignedIn())
        return std::nullopt;
    return shownName(m_env.settings.accounts()->dropbox()->displayName());
}

void TRDropboxSettingsView::logout()
{
    m_env.client.unlinkAndReset();
    if (m_env.uploads.analytics)
        m_env.uploads.analytics->preferencesAccountService(QStringLiteral("Dropbox"), QStringLiteral("logout"));
    if (m_env.changed)
        m_env.changed();
    reloadCredentials();
}

void TRDropboxSettingsView::reloadSignedIn()
{
    const QString directory = m_env.settings.accounts()->dropbox()->dir().value_or(QString());
    authView()->setPath(directory.isEmpty() ? QStringLiteral("/") : directory);
}

void TRDropboxSettingsView::login()
{
    auto signIn = std::make_unique<TRDropboxAuthFlow>(m_env.uploads, m_env.client,
                                                      m_env.makeSheet ? m_env.makeSheet() : nullptr);
    TRDropboxAuthFlow* flow = signIn.get();
    QWindow* handle = parentWindowHandle();
    flow->start(handle, keepSignIn(std::move(signIn), [this](bool signedIn, const QString& error) {
                    if (!signedIn && !error.isEmpty()) {
                        if (TRUploadNotices* notices = m_env.uploads.notices ? m_env.uploads.notices() : nullptr)
                            notices->showTextMessage(
                                QStringLiteral("Dropbox auth failed. Please, contact with developers and don't "
                                               "forget to attach logs!\n%1")
                                    .arg(error));
                    }
                    reloadCredentials();
                    if (signedIn && m_env.changed)
                        m_env.changed();
                }));
}

void TRDropboxSettingsView::listFolders(const QString& path, Reply reply)
{
    auto lister = std::make_unique<TRDropboxFolderLister>(m_env.uploads, m_env.client);
    TRDropboxFolderLister* raw = keepListing(std::move(lister));
    QPointer<TRDropboxSettingsView> self(this);
    raw->list(path, [self, raw, reply, path](TRDropboxFolderLister::Outcome outcome, const QStringList& folders,
                                             const QString& error) {
        if (!self)
            return;
        switch (outcome) {
        case TRDropboxFolderLister::Outcome::Listed:
            reply(folders, QString());
            break;
        case TRDropboxFolderLister::Outcome::NotFound:
            reply({}, self->m_env.russian ? QStringLiteral("Папка %1 не существует").arg(path)
                                          : QStringLiteral("The folder %1 does not exist").arg(path));
            break;
        case TRDropboxFolderLister::Outcome::Failed:
            reply({}, error);
            break;
        }
        // A sign-in Dropbox refused has cleared the account: the page shows the sign-in block.
        if (!self->m_env.client.isSignedIn())
            self->showSignedOut();
        self->dropListing(raw);
    });
}

void TRDropboxSettingsView::saved(const QString& path)
{
    // The root is stored as the empty folder (uploads then go to the root).
    QString folder = path.trimmed();
    while (folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    m_env.settings.accounts()->dropbox()->setDir(folder);
    m_env.settings.flushSettings();
    if (m_env.changed)
        m_env.changed();
}
