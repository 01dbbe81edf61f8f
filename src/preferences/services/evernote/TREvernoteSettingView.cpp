#include "preferences/services/evernote/TREvernoteSettingView.h"

#include "foundation/TRAnalytics.h"
#include "foundation/ui/TRLabel.h"
#include "preferences/TRDirectoryChooserView.h"
#include "preferences/TRServiceLogoutLine.h"
#include "preferences/TRServiceOAuthView.h"
#include "preferences/services/TRCloudPageFaces.h"
#include "settings/TRSettingsManager.h"
#include "upload/TROAuthSheet.h"
#include "upload/TRUploadEnvironment.h"
#include "upload/services/evernote/TREvernoteAuth.h"
#include "upload/services/evernote/TREvernoteLister.h"
#include "widgets/TREditorTextButton.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QListWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QWindow>

TREvernoteSettingView::TREvernoteSettingView(Environment environment, QSize size, QWidget* parent)
    : QWidget(parent)
    , m_env(std::move(environment))
{
    resize(size);
    m_unauthView = TRCloudPageFaces::signInBlock(
        *this, size, title,
        m_env.russian ? QStringLiteral("Войдите в Evernote в браузере, чтобы сохранять снимки и видео заметками "
                                       "в выбранном блокноте и получать на них ссылки.")
                      : QStringLiteral("Sign in to Evernote in your browser to keep captures and videos as notes in "
                                       "a notebook of yours and get links to them."),
        [this] { login(); });
    m_authView = new TRDirectoryChooserView(
        title, TRDirectoryChooserView::Environment{*this, [this](const QString& path) { saved(path); }, true, false,
                                                  QStringLiteral("treeView_notebook"), false},
        this);
    m_authView->setGeometry(QRect(QPoint(), size));
    m_authView->setProgressJobs(m_env.uploads.progressJobs, QStringLiteral("notebook list"));
    m_authView->hide();
    // A click on a notebook in edit mode picks it; the list has no deeper level.
    QObject::connect(m_authView->tableView(), &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        if (m_authView->isEditing() && m_authView->path() == QStringLiteral("/")) {
            m_selectedRow = m_authView->tableView()->row(item);
            m_authView->pathField()->setText(item->text());
        }
    });
    QObject::connect(m_authView->tableView(), &QListWidget::currentRowChanged, this, [this](int row) {
        if (m_authView->isEditing() && m_authView->path() == QStringLiteral("/") && row >= 0) {
            m_selectedRow = row;
            if (QListWidgetItem* item = m_authView->tableView()->item(row))
                m_authView->pathField()->setText(item->text());
        }
    });
    QObject::connect(m_authView->saveEditButton(), &QAbstractButton::pressed, this, [this] {
        // Entering edit mode starts without a pick.
        if (!m_authView->isEditing())
            m_selectedRow.reset();
    });
}

TREvernoteSettingView::~TREvernoteSettingView() = default;

void TREvernoteSettingView::setLogoutLine(TRServiceLogoutLine* line)
{
    m_line = line;
    if (m_line)
        m_line->logoutLabel()->setOnClick([this] {
            auto account = m_env.settings.accounts()->evernote();
            if (account->isNull())
                return login();
            account->clearAccount();
            m_notebooks.clear();
            m_selectedRow.reset();
            m_env.settings.flushSettings();
            if (m_env.changed)
                m_env.changed();
            showUnauth();
            if (m_env.uploads.analytics)
                m_env.uploads.analytics->preferencesAccountEvernoteDiskLogout();
        });
    reloadCredentials();
}

void TREvernoteSettingView::showUnauth()
{
    TRCloudPageFaces::showSignedOut(*m_unauthView, *m_authView, m_line);
}

void TREvernoteSettingView::showAuth()
{
    TRCloudPageFaces::showSignedIn(*m_unauthView, *m_authView, m_line,
                                   m_env.settings.accounts()->evernote()->displayName().value_or(QString()));
}

void TREvernoteSettingView::reloadCredentials()
{
    const auto account = m_env.settings.accounts()->evernote();
    if (account->isNull()) {
        showUnauth();
        return;
    }
    showAuth();
    if (m_authView->isEditing())
        m_authView->save();
    m_selectedRow.reset();
    m_authView->setPath(QStringLiteral("/"));
}

void TREvernoteSettingView::login()
{
    if (m_authHandler)
        m_authHandler.release()->deleteLater();
    QPointer<TREvernoteSettingView> self(this);
    const auto done = [self] {
        if (!self)
            return;
        self->m_signInJob.reset();
        // Dropped on a later turn: this runs inside the sign-in.
        if (self->m_authHandler)
            self->m_authHandler.release()->deleteLater();
        self->reloadCredentials();
    };
    // Cancel on the progress line lets the sign-in go.
    m_signInJob = TRCloudPageFaces::signInJob(m_env.uploads, [this] {
        if (m_authHandler)
            m_authHandler.release()->deleteLater();
    });
    m_authHandler = std::make_unique<TREvernoteAuth>(
        TREvernoteAuth::Environment{m_env.uploads, m_env.makeSheet, m_env.consumerKey, m_env.consumerSecret},
        [self, done] {
            if (!self)
                return;
            // A list held from an earlier account is not this one's.
            self->m_notebooks.clear();
            done();
            if (self->m_env.changed)
                self->m_env.changed();
            if (self->m_env.uploads.analytics)
                self->m_env.uploads.analytics->preferencesAccountEvernoteDiskLogin(std::nullopt);
        },
        [self, done](const QByteArray&, const TRError& error) {
            if (self && self->m_env.uploads.analytics)
                self->m_env.uploads.analytics->preferencesAccountEvernoteDiskLogin(error.description);
            done();
        });
    m_authHandler->setAuthWindow(window() ? window()->windowHandle() : nullptr);
    m_authHandler->start();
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
    QListWidget* table = m_authView->tableView();
    table->clearSelection();
    const auto stored = m_env.settings.accounts()->evernote()->notebook();
    for (int row = 0; row < m_notebooks.size() && row < table->count(); ++row) {
        if (stored && m_notebooks[row].guid == *stored) {
            table->setCurrentRow(row);
            table->item(row)->setSelected(true);
            m_authView->pathField()->setText(m_notebooks[row].name);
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
        m_authView->setPath(QStringLiteral("/"));
    else
        reloadData();
}
