#include "preferences/services/yandexdisk/TRYaDiskSettingsView.h"

#include "foundation/TRAnalytics.h"

#include "foundation/ui/TRLabel.h"
#include "preferences/TRDirectoryChooserView.h"
#include "preferences/TRServiceLogoutLine.h"
#include "preferences/TRServiceOAuthView.h"
#include "preferences/services/TRCloudPageFaces.h"
#include "settings/TRSettingsManager.h"
#include "upload/TROAuthSheet.h"
#include "upload/TRUploadEnvironment.h"
#include "upload/services/yandexdisk/TRYandexDiskLister.h"
#include "upload/services/yandexdisk/TRYandexDiskSignIn.h"
#include "widgets/TREditorTextButton.h"

#include <QTextEdit>
#include <QWindow>

TRYaDiskSettingsView::TRYaDiskSettingsView(Environment environment, QSize size, QWidget* parent)
    : QWidget(parent)
    , m_env(std::move(environment))
{
    resize(size);
    m_unauthView = TRCloudPageFaces::signInBlock(
        *this, size, title,
        m_env.russian ? QStringLiteral("Войдите в Яндекс.Диск в браузере, чтобы загружать снимки и видео в свою папку "
                                       "и получать на них публичные ссылки.")
                      : QStringLiteral("Sign in to Yandex Disk in your browser to upload captures and videos to a "
                                       "folder of yours and get public links to them."),
        [this] { login(); });
    m_authView = new TRDirectoryChooserView(
        title, TRDirectoryChooserView::Environment{*this, [this](const QString& path) { saved(path); }, false}, this);
    m_authView->setGeometry(QRect(QPoint(), size));
    m_authView->setProgressJobs(m_env.uploads.progressJobs, QStringLiteral("folder list"));
    m_authView->hide();
}

TRYaDiskSettingsView::~TRYaDiskSettingsView() = default;

void TRYaDiskSettingsView::setLogoutLine(TRServiceLogoutLine* line)
{
    m_line = line;
    if (m_line)
        m_line->logoutLabel()->setOnClick([this] {
            auto account = m_env.settings.accounts()->yandexDisk();
            if (account->isNull())
                return login();
            account->clearAccount();
            m_env.settings.flushSettings();
            if (m_env.changed)
                m_env.changed();
            showUnauth();
            if (m_env.uploads.analytics)
                m_env.uploads.analytics->preferencesAccountYandexDiskLogout();
        });
    reloadCredentials();
}

void TRYaDiskSettingsView::showUnauth()
{
    TRCloudPageFaces::showSignedOut(*m_unauthView, *m_authView, m_line);
}

void TRYaDiskSettingsView::showAuth()
{
    TRCloudPageFaces::showSignedIn(*m_unauthView, *m_authView, m_line,
                                   m_env.settings.accounts()->yandexDisk()->userName().value_or(QString()));
}

void TRYaDiskSettingsView::reloadCredentials()
{
    const auto account = m_env.settings.accounts()->yandexDisk();
    if (account->isNull()) {
        showUnauth();
        return;
    }
    showAuth();
    if (m_authView->isEditing())
        m_authView->save();
    m_authView->setPath(account->path().value_or(QStringLiteral("/")));
}

void TRYaDiskSettingsView::login()
{
    // Yandex's page would open with an empty client id and wait for nothing.
    if (!m_env.clientId || m_env.clientId().isEmpty()) {
        TRCloudPageFaces::tellNoRegistration(m_env.uploads, QStringLiteral("Yandex Disk"),
                                             {QStringLiteral("YandexDiskClientID")}, m_env.russian);
        return;
    }
    m_authHandler = std::make_unique<TRYandexDiskSignIn>(m_env.uploads, m_env.makeSheet ? m_env.makeSheet() : nullptr,
                                                         m_env.clientId ? m_env.clientId() : QString());
    // Cancel on the progress line lets the sign-in go.
    m_signInJob = TRCloudPageFaces::signInJob(m_env.uploads, [this] {
        if (m_authHandler)
            m_authHandler.release()->deleteLater();
    });
    QWindow* handle = window() ? window()->windowHandle() : nullptr;
    QPointer<TRYaDiskSettingsView> self(this);
    m_authHandler->start(handle, [self](bool signedIn, const QString& error) {
        if (!self)
            return;
        self->m_signInJob.reset();
        // Dropped on a later turn: this runs inside the sign-in.
        if (self->m_authHandler)
            self->m_authHandler.release()->deleteLater();
        // A cancelled sign-in (no reason) is no failed one.
        if (self->m_env.uploads.analytics && (signedIn || !error.isEmpty()))
            self->m_env.uploads.analytics->preferencesAccountYandexDiskLogin(signedIn ? std::nullopt
                                                                                      : std::optional<QString>(error));
        self->reloadCredentials();
        if (signedIn && self->m_env.changed)
            self->m_env.changed();
    });
}

void TRYaDiskSettingsView::listFolders(const QString& path, Reply reply)
{
    const auto token = m_env.settings.accounts()->yandexDisk()->accessToken();
    if (!token) {
        reply({}, m_env.russian ? QStringLiteral("Вход не выполнен") : QStringLiteral("Not signed in"));
        return;
    }
    auto lister = std::make_unique<TRYandexDiskLister>(m_env.uploads, *token);
    TRYandexDiskLister* raw = lister.get();
    m_listers.push_back(std::move(lister));
    QPointer<TRYaDiskSettingsView> self(this);
    raw->list(path, [self, raw, reply, path](TRYandexDiskLister::Outcome outcome, const QJsonObject& resource,
                                             const QString& error) {
        if (!self)
            return;
        switch (outcome) {
        case TRYandexDiskLister::Outcome::Resource:
            reply(TRYandexDiskLister::folderNames(resource), QString());
            break;
        case TRYandexDiskLister::Outcome::NotFound:
            reply({}, self->m_env.russian ? QStringLiteral("Папка %1 не существует").arg(path)
                                          : QStringLiteral("The folder %1 does not exist").arg(path));
            break;
        case TRYandexDiskLister::Outcome::TokenRefused:
            reply({}, self->m_env.russian ? QStringLiteral("Яндекс.Диск не принял вход. Войдите снова.")
                                          : QStringLiteral("Yandex Disk refused the sign-in. Please sign in again."));
            break;
        case TRYandexDiskLister::Outcome::Failed:
            reply({}, error);
            break;
        }
        // The lister is inside its own reply: it goes on a later turn.
        for (auto it = self->m_listers.begin(); it != self->m_listers.end(); ++it)
            if (it->get() == raw) {
                it->release()->deleteLater();
                self->m_listers.erase(it);
                break;
            }
    });
}

void TRYaDiskSettingsView::saved(const QString& path)
{
    m_env.settings.accounts()->yandexDisk()->setPath(path.isEmpty() ? QStringLiteral("/") : path);
    m_env.settings.flushSettings();
    if (m_env.changed)
        m_env.changed();
}
