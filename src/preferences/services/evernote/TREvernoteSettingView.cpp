#include "preferences/services/evernote/TREvernoteSettingView.h"

#include "foundation/TRAnalytics.h"
#include "preferences/TRDirectoryChooserView.h"
#include "settings/TRSettingsManager.h"
#include "upload/TROAuthSheet.h"
#include "upload/TRUploadEnvironment.h"
#include "upload/services/evernote/TREvernoteAuth.h"
#include "upload/services/evernote/TREvernoteLister.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>

TREvernoteSettingView::TREvernoteSettingView(Environment environment, QSize size, QWidget* parent)
    : TRCloudAccountPage(environment.uploads,
                         {title,
                          environment.russian
                              ? QStringLiteral("Войдите в Evernote в браузере, чтобы сохранять снимки и видео "
                                               "заметками в выбранном блокноте и получать на них ссылки.")
                              : QStringLiteral("Sign in to Evernote in your browser to keep captures and videos as "
                                               "notes in a notebook of yours and get links to them."),
                          true, false, QStringLiteral("treeView_notebook"), false, QStringLiteral("notebook list")},
                         size, parent)
    , m_env(std::move(environment))
{
    TRDirectoryChooserView* chooser = authView();
    // A click on a notebook in edit mode picks it; the list has no deeper level.
    QObject::connect(chooser->tableView(), &QListWidget::itemClicked, this, [this, chooser](QListWidgetItem* item) {
        if (chooser->isEditing() && chooser->path() == QStringLiteral("/")) {
            m_selectedRow = chooser->tableView()->row(item);
            chooser->pathField()->setText(item->text());
        }
    });
    QObject::connect(chooser->tableView(), &QListWidget::currentRowChanged, this, [this, chooser](int row) {
        if (chooser->isEditing() && chooser->path() == QStringLiteral("/") && row >= 0) {
            m_selectedRow = row;
            if (QListWidgetItem* item = chooser->tableView()->item(row))
                chooser->pathField()->setText(item->text());
        }
    });
    QObject::connect(chooser->saveEditButton(), &QAbstractButton::pressed, this, [this, chooser] {
        // Entering edit mode starts without a pick.
        if (!chooser->isEditing())
            m_selectedRow.reset();
    });
}

TREvernoteSettingView::~TREvernoteSettingView() = default;

std::optional<QString> TREvernoteSettingView::signedInAs() const
{
    const auto account = m_env.settings.accounts()->evernote();
    if (account->isNull())
        return std::nullopt;
    return account->displayName().value_or(QString());
}

void TREvernoteSettingView::logout()
{
    m_env.settings.accounts()->evernote()->clearAccount();
    m_notebooks.clear();
    m_selectedRow.reset();
    m_env.settings.flushSettings();
    if (m_env.changed)
        m_env.changed();
    showSignedOut();
    if (m_env.uploads.analytics)
        m_env.uploads.analytics->preferencesAccountEvernoteDiskLogout();
}

void TREvernoteSettingView::reloadSignedIn()
{
    m_selectedRow.reset();
    authView()->setPath(QStringLiteral("/"));
}

void TREvernoteSettingView::login()
{
    // The sign-in answers through its two blocks; both reach the one answer the page keeps.
    auto answer = std::make_shared<SignInDone>();
    auto signIn = std::make_unique<TREvernoteAuth>(
        TREvernoteAuth::Environment{m_env.uploads, m_env.makeSheet, m_env.consumerKey, m_env.consumerSecret},
        [answer] {
            if (*answer)
                (*answer)(true, QString());
        },
        [answer](const QByteArray&, const TRError& error) {
            if (*answer)
                (*answer)(false, error.description);
        });
    TREvernoteAuth* flow = signIn.get();
    *answer = keepSignIn(std::move(signIn), [this](bool signedIn, const QString& error) {
        if (!signedIn) {
            // A cancel is no failed sign-in.
            if (m_env.uploads.analytics && !error.isEmpty())
                m_env.uploads.analytics->preferencesAccountEvernoteDiskLogin(error);
            reloadCredentials();
            return;
        }
        // A list held from an earlier account is not this one's.
        m_notebooks.clear();
        reloadCredentials();
        if (m_env.changed)
            m_env.changed();
        if (m_env.uploads.analytics)
            m_env.uploads.analytics->preferencesAccountEvernoteDiskLogin(std::nullopt);
    });
    flow->setAuthWindow(parentWindowHandle());
    flow->start();
}

void TREvernoteSettingView::listFolders(const QString& path, Reply reply)
{
    if (path != QStringLiteral("/")) {
        // A notebook holds notes, no notebooks.
        reply({}, QString());
        return;
    }
    if (m_lister)
        m_lister.release()->deleteLater();
    m_lister = std::make_unique<TREvernoteLister>(m_env.uploads);
    TREvernoteLister* raw = m_lister.get();
    QPointer<TREvernoteSettingView> self(this);
    raw->list([self, raw, reply](const QList<TREvernote::Notebook>& notebooks, const QString& reason) {
        if (!self)
            return;
        self->m_notebooks = notebooks;
        QStringList names;
        for (const auto& notebook : notebooks)
            names << notebook.name;
        reply(names, reason.isEmpty() ? QString()
                                      : (self->m_env.russian ? QStringLiteral("Не удалось получить блокноты: %1")
                                                             : QStringLiteral("The notebooks could not be listed: %1"))
                                            .arg(reason));
        self->reloadData();
        // The lister is inside its own reply: it goes on a later turn.
        if (self->m_lister.get() == raw)
            self->m_lister.release()->deleteLater();
    });
}

void TREvernoteSettingView::reloadData()
{
    QListWidget* table = authView()->tableView();
    table->clearSelection();
    const auto stored = m_env.settings.accounts()->evernote()->notebook();
    for (int row = 0; row < m_notebooks.size() && row < table->count(); ++row) {
        if (stored && m_notebooks[row].guid == *stored) {
            table->setCurrentRow(row);
            table->item(row)->setSelected(true);
            authView()->pathField()->setText(m_notebooks[row].name);
        }
    }
}

void TREvernoteSettingView::saved(const QString& path)
{
    const auto account = m_env.settings.accounts()->evernote();
    std::optional<TREvernote::Notebook> picked;
    if (path == QStringLiteral("/")) {
        if (m_selectedRow && *m_selectedRow >= 0 && *m_selectedRow < m_notebooks.size())
            picked = m_notebooks[*m_selectedRow];
    } else {
        const QString name = path.mid(1);
        for (const auto& notebook : m_notebooks)
            if (notebook.name == name)
                picked = notebook;
    }
    if (picked) {
        account->setNotebook(picked->guid);
        account->setNotebookName(picked->name);
    }
    m_selectedRow.reset();
    m_env.settings.flushSettings();
    if (m_env.changed)
        m_env.changed();
    // Back to the list, with the kept notebook selected.
    if (path != QStringLiteral("/"))
        authView()->setPath(QStringLiteral("/"));
    else
        reloadData();
}
