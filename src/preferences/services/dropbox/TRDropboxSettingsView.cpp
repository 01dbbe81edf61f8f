#include "preferences/services/dropbox/TRDropboxSettingsView.h"

#include "foundation/TRAnalytics.h"
#include "foundation/ui/TRLabel.h"
#include "preferences/TRDirectoryChooserView.h"
#include "preferences/TRServiceLogoutLine.h"
#include "preferences/TRServiceOAuthView.h"
#include "preferences/services/TRCloudPageFaces.h"
#include "settings/TRSettingsManager.h"
#include "upload/TROAuthSheet.h"
#include "upload/TRUploadEnvironment.h"
#include "upload/TRUploadNotices.h"
#include "upload/services/dropbox/TRDropboxAuthFlow.h"
#include "upload/services/dropbox/TRDropboxClient.h"
#include "upload/services/dropbox/TRDropboxFolderLister.h"
#include "widgets/TREditorTextButton.h"

#include <QTextEdit>
#include <QWindow>

TRDropboxSettingsView::TRDropboxSettingsView(Environment environment, QSize size, QWidget* parent)
    : QWidget(parent)
    , m_env(std::move(environment))
{
    resize(size);
    m_unauthView = TRCloudPageFaces::signInBlock(
        *this, size, title,
        m_env.russian ? QStringLiteral("Войдите в Dropbox в браузере, чтобы загружать снимки и видео в свою папку и "
                                       "получать на них ссылки.")
                      : QStringLiteral("Sign in to Dropbox in your browser to upload captures and videos to a folder "
                                       "of yours and get links to them."),
        [this] { login(); });
    m_authView = new TRDirectoryChooserView(
        title, TRDirectoryChooserView::Environment{*this, [this](const QString& path) { saved(path); }, false, true},
        this);
    m_authView->setGeometry(QRect(QPoint(), size));
    m_authView->setProgressJobs(m_env.uploads.progressJobs, QStringLiteral("folder list"));
    m_authView->hide();
}

TRDropboxSettingsView::~TRDropboxSettingsView() = default;

QString TRDropboxSettingsView::shownName(const std::optional<QString>& displayName)
{
    if (!displayName || displayName->isEmpty() || *displayName == QLatin1String("Dropbox account"))
        return title;
    return *displayName;
}

void TRDropboxSettingsView::setLogoutLine(TRServiceLogoutLine* line)
{
    m_line = line;
    if (m_line)
        m_line->logoutLabel()->setOnClick([this] {
            if (!m_env.client.isSignedIn())
                return login();
            logout();
        });
    reloadCredentials();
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

void TRDropboxSettingsView::showUnauth()
{
    TRCloudPageFaces::showSignedOut(*m_unauthView, *m_authView, m_line);
}

void TRDropboxSettingsView::showAuth()
{
    TRCloudPageFaces::showSignedIn(*m_unauthView, *m_authView, m_line,
                                   shownName(m_env.settings.accounts()->dropbox()->displayName()));
}

void TRDropboxSettingsView::reloadCredentials()
{
    if (!m_env.client.isSignedIn()) {
        showUnauth();
        return;
    }
    showAuth();
    // Shown again: locked, and whatever was browsed but not saved is dropped.
    if (m_authView->isEditing())
        m_authView->save();
    const QString directory = m_env.settings.accounts()->dropbox()->dir().value_or(QString());
    m_authView->setPath(directory.isEmpty() ? QStringLiteral("/") : directory);
}

void TRDropboxSettingsView::login()
{
    m_authFlow = std::make_unique<TRDropboxAuthFlow>(m_env.uploads, m_env.client,
                                                     m_env.makeSheet ? m_env.makeSheet() : nullptr);
    // Cancel on the progress line lets the sign-in go.
    m_signInJob = TRCloudPageFaces::signInJob(m_env.uploads, [this] {
        if (m_authFlow)
            m_authFlow.release()->deleteLater();
    });
    QWindow* handle = window() ? window()->windowHandle() : nullptr;
    QPointer<TRDropboxSettingsView> self(this);
    m_authFlow->start(handle, [self](bool signedIn, const QString& error) {
        if (!self)
            return;
        self->m_signInJob.reset();
        // Dropped on a later turn: this runs inside the sign-in.
        if (self->m_authFlow)
            self->m_authFlow.release()->deleteLater();
        if (!signedIn && !error.isEmpty()) {
            if (TRUploadNotices* notices = self->m_env.uploads.notices ? self->m_env.uploads.notices() : nullptr)
                notices->showTextMessage(
                    QStringLiteral("Dropbox auth failed. Please, contact with developers and don't forget to attach "
                                   "logs!\n%1")
                        .arg(error));
        }
        self->reloadCredentials();
        if (signedIn && self->m_env.changed)
            self->m_env.changed();
    });
}

void TRDropboxSettingsView::listFolders(const QString& path, Reply reply)
{
    auto lister = std::make_unique<TRDropboxFolderLister>(m_env.uploads, m_env.client);
    TRDropboxFolderLister* raw = lister.get();
    m_listers.push_back(std::move(lister));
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
            self->showUnauth();
        // The lister is inside its own reply: it goes on a later turn.
        for (auto it = self->m_listers.begin(); it != self->m_listers.end(); ++it)
            if (it->get() == raw) {
                it->release()->deleteLater();
                self->m_listers.erase(it);
                break;
            }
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
