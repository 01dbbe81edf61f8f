#include "preferences/services/box/TRBoxComSettingsView.h"

#include "foundation/TRAnalytics.h"
#include "preferences/TRDirectoryChooserView.h"
#include "preferences/services/TRCloudPageFaces.h"
#include "settings/TRSettingsManager.h"
#include "upload/TRUploadEnvironment.h"
#include "upload/services/box/TRBoxComAuth.h"

namespace {
// Deeper than any real folder tree: a tree that links in a loop stops here.
constexpr int trBoxDeepestTree = 256;
} // namespace

TRBoxComSettingsView::TRBoxComSettingsView(Environment environment, QSize size, QWidget* parent)
    : TRCloudAccountPage(environment.uploads,
                         {title,
                          environment.russian
                              ? QStringLiteral("Войдите в Box в браузере, чтобы загружать снимки и видео в свою папку "
                                               "и получать на них общие ссылки.")
                              : QStringLiteral("Sign in to Box in your browser to upload captures and videos to a "
                                               "folder of yours and get shared links to them."),
                          true},
                         size, parent)
    , m_env(std::move(environment))
{
    m_ids.insert(QStringLiteral("/"), TRBoxComLister::root);
}

TRBoxComSettingsView::~TRBoxComSettingsView() = default;

std::optional<QString> TRBoxComSettingsView::signedInAs() const
{
    const auto account = m_env.settings.accounts()->boxCom();
    if (account->isNull())
        return std::nullopt;
    return account->userName().value_or(QString());
}

void TRBoxComSettingsView::logout()
{
    m_env.settings.accounts()->boxCom()->clearAccount();
    m_env.settings.flushSettings();
    if (m_env.uploads.analytics)
        m_env.uploads.analytics->preferencesAccountBoxComDiskLogout();
    if (m_env.changed)
        m_env.changed();
    reloadCredentials();
}

void TRBoxComSettingsView::showSignedOut()
{
    ++m_treeGeneration;
    TRCloudAccountPage::showSignedOut();
}

void TRBoxComSettingsView::reloadSignedIn()
{
    const auto account = m_env.settings.accounts()->boxCom();
    // An absent or unreadable folder id is the root.
    bool number = false;
    const qulonglong value = account->dir().value_or(QString()).toULongLong(&number);
    const QString id = number ? QString::number(value) : TRBoxComLister::root;
    account->setDir(id);
    reloadTree(id);
}

bool TRBoxComSettingsView::boxComContinueAuthWithState(const QString& state, const QString& code)
{
    auto* signIn = qobject_cast<TRBoxComAuth*>(signInUnderWay());
    return signIn && signIn->goOnWithState(state, code);
}

void TRBoxComSettingsView::login()
{
    // Box's page would open with an empty client id and wait for nothing.
    if (!m_env.client || m_env.client().id.isEmpty() || m_env.client().secret.isEmpty()) {
        TRCloudPageFaces::tellNoRegistration(m_env.uploads, QStringLiteral("Box"),
                                             {QStringLiteral("BoxClientID"), QStringLiteral("BoxClientSecret")},
                                             m_env.russian);
        return;
    }
    auto signIn = std::make_unique<TRBoxComAuth>(m_env.uploads, m_env.client, m_env.makeSheet);
    TRBoxComAuth* flow = signIn.get();
    QWindow* handle = parentWindowHandle();
    flow->start(handle, keepSignIn(std::move(signIn), [this](bool signedIn, const QString& error) {
                    if (m_env.uploads.analytics)
                        m_env.uploads.analytics->preferencesAccountBoxComDiskLogin(
                            signedIn ? std::nullopt : std::optional<QString>(error));
                    if (!signedIn)
                        return;
                    reloadCredentials();
                    if (m_env.changed)
                        m_env.changed();
                }));
}

TRBoxComLister* TRBoxComSettingsView::newLister()
{
    return keepListing(std::make_unique<TRBoxComLister>(m_env.uploads, m_env.client));
}

QString TRBoxComSettingsView::outcomeText(TRBoxComLister::Outcome outcome, const QString& path,
                                          const QString& error) const
{
    if (outcome == TRBoxComLister::Outcome::NotFound)
        return m_env.russian ? QStringLiteral("Папка %1 не существует").arg(path)
                             : QStringLiteral("The folder %1 does not exist").arg(path);
    return error;
}

void TRBoxComSettingsView::reloadTree(const QString& id)
{
    linkLevel(id, {}, ++m_treeGeneration);
}

void TRBoxComSettingsView::linkLevel(const QString& id, std::vector<TRBoxComLister::Folder> chain, int generation)
{
    TRBoxComLister* lister = newLister();
    QPointer<TRBoxComSettingsView> self(this);
    lister->list(id,
                 [self, lister, chain, generation](TRBoxComLister::Outcome outcome,
                                                   const TRBoxComLister::Folder& folder, const QString& error) mutable {
                     if (!self)
                         return;
                     self->dropListing(lister);
                     if (generation != self->m_treeGeneration)
                         return;
                     if (outcome != TRBoxComLister::Outcome::Listed) {
                         if (outcome == TRBoxComLister::Outcome::SignedOut) {
                             self->reloadCredentials();
                             return;
                         }
                         // The chooser stays where it was; the reason is in the error log.
                         return;
                     }
                     chain.push_back(folder);
                     if (folder.parentId && int(chain.size()) < trBoxDeepestTree) {
                         self->linkLevel(*folder.parentId, std::move(chain), generation);
                         return;
                     }
                     self->treeLinked(chain);
                 });
}

void TRBoxComSettingsView::treeLinked(const std::vector<TRBoxComLister::Folder>& chain)
{
    // From the root down: each level's path is its parent's joined with its name.
    QString path = QStringLiteral("/");
    for (auto level = chain.rbegin(); level != chain.rend(); ++level) {
        if (level != chain.rbegin() || level->parentId)
            path = TRDirectoryChooserView::childPath(path, level->name);
        m_ids.insert(path, level->id);
        for (const auto& child : level->children)
            m_ids.insert(TRDirectoryChooserView::childPath(path, child.name), child.id);
    }
    authView()->setPath(path);
}

void TRBoxComSettingsView::listFolders(const QString& path, Reply reply)
{
    const QString id = m_ids.value(path.isEmpty() ? QStringLiteral("/") : path);
    if (id.isEmpty()) {
        reply({}, outcomeText(TRBoxComLister::Outcome::NotFound, path, QString()));
        return;
    }
    TRBoxComLister* lister = newLister();
    QPointer<TRBoxComSettingsView> self(this);
    lister->list(id, [self, lister, reply, path](TRBoxComLister::Outcome outcome, const TRBoxComLister::Folder& folder,
                                                 const QString& error) {
        if (!self)
            return;
        self->dropListing(lister);
        if (outcome != TRBoxComLister::Outcome::Listed) {
            reply({}, self->outcomeText(outcome, path, error));
            if (outcome == TRBoxComLister::Outcome::SignedOut)
                self->reloadCredentials();
            return;
        }
        QStringList names;
        for (const auto& child : folder.children) {
            self->m_ids.insert(TRDirectoryChooserView::childPath(path, child.name), child.id);
            names << child.name;
        }
        reply(names, QString());
    });
}

void TRBoxComSettingsView::saved(const QString& path)
{
    const QString id = m_ids.value(path.isEmpty() ? QStringLiteral("/") : path);
    if (id.isEmpty())
        return;
    m_env.settings.accounts()->boxCom()->setDir(id);
    m_env.settings.flushSettings();
    if (m_env.changed)
        m_env.changed();
}
