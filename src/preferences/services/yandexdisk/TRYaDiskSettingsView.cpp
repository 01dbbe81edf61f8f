#include "preferences/services/yandexdisk/TRYaDiskSettingsView.h"

#include "foundation/TRAnalytics.h"
#include "preferences/TRDirectoryChooserView.h"
#include "preferences/services/TRCloudPageFaces.h"
#include "settings/TRSettingsManager.h"
#include "upload/TROAuthSheet.h"
#include "upload/TRUploadEnvironment.h"
#include "upload/services/yandexdisk/TRYandexDiskLister.h"
#include "upload/services/yandexdisk/TRYandexDiskSignIn.h"

TRYaDiskSettingsView::TRYaDiskSettingsView(Environment environment, QSize size, QWidget* parent)
    : TRCloudAccountPage(environment.uploads,
                         {title,
                          environment.russian
                              ? QStringLiteral("Войдите в Яндекс.Диск в браузере, чтобы загружать снимки и видео в "
                                               "свою папку и получать на них публичные ссылки.")
                              : QStringLiteral("Sign in to Yandex Disk in your browser to upload captures and videos "
                                               "to a folder of yours and get public links to them.")},
                         size, parent)
    , m_env(std::move(environment))
{
}

TRYaDiskSettingsView::~TRYaDiskSettingsView() = default;

std::optional<QString> TRYaDiskSettingsView::signedInAs() const
{
    const auto account = m_env.settings.accounts()->yandexDisk();
    if (account->isNull())
        return std::nullopt;
    return account->userName().value_or(QString());
}

void TRYaDiskSettingsView::logout()
{
    m_env.settings.accounts()->yandexDisk()->clearAccount();
    m_env.settings.flushSettings();
    if (m_env.changed)
        m_env.changed();
    showSignedOut();
    if (m_env.uploads.analytics)
        m_env.uploads.analytics->preferencesAccountYandexDiskLogout();
}

void TRYaDiskSettingsView::reloadSignedIn()
{
    authView()->setPath(m_env.settings.accounts()->yandexDisk()->path().value_or(QStringLiteral("/")));
}

void TRYaDiskSettingsView::login()
{
    // Yandex's page would open with an empty client id and wait for nothing.
    if (!m_env.clientId || m_env.clientId().isEmpty()) {
        TRCloudPageFaces::tellNoRegistration(m_env.uploads, QStringLiteral("Yandex Disk"),
                                             {QStringLiteral("YandexDiskClientID")}, m_env.russian);
        return;
    }
    auto signIn = std::make_unique<TRYandexDiskSignIn>(m_env.uploads, m_env.makeSheet ? m_env.makeSheet() : nullptr,
                                                       m_env.clientId ? m_env.clientId() : QString());
    TRYandexDiskSignIn* flow = signIn.get();
    QWindow* handle = parentWindowHandle();
    flow->start(handle, keepSignIn(std::move(signIn), [this](bool signedIn, const QString& error) {
                    // A cancelled sign-in (no reason) is no failed one.
                    if (m_env.uploads.analytics && (signedIn || !error.isEmpty()))
                        m_env.uploads.analytics->preferencesAccountYandexDiskLogin(
                            signedIn ? std::nullopt : std::optional<QString>(error));
                    reloadCredentials();
                    if (signedIn && m_env.changed)
                        m_env.changed();
                }));
}

void TRYaDiskSettingsView::listFolders(const QString& path, Reply reply)
{
    const auto token = m_env.settings.accounts()->yandexDisk()->accessToken();
    if (!token) {
        reply({}, m_env.russian ? QStringLiteral("Вход не выполнен") : QStringLiteral("Not signed in"));
        return;
    }
    auto lister = std::make_unique<TRYandexDiskLister>(m_env.uploads, *token);
    TRYandexDiskLister* raw = keepListing(std::move(lister));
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
        self->dropListing(raw);
    });
}

void TRYaDiskSettingsView::saved(const QString& path)
{
    m_env.settings.accounts()->yandexDisk()->setPath(path.isEmpty() ? QStringLiteral("/") : path);
    m_env.settings.flushSettings();
    if (m_env.changed)
        m_env.changed();
}
