#include "preferences/TRDirectoryChooserView.h"

#include "foundation/TRDarkTheme.h"
#include "foundation/TRStrings.h"
#include "preferences/TRRemoteFolderLister.h"
#include "upload/TRProgressJobs.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QStyle>
#include <QToolButton>

#include <utility>

namespace {
bool chooserInRussian()
{
    return TRStrings::getSystemLanguage() == 1;
}

QIcon chooserImage(const QString& name)
{
    return QIcon(QStringLiteral(":/icons/chooser/%1.svg").arg(name));
}

// The typed path in the chooser's form: "/" first, no surrounding spaces.
QString typedPath(const QString& text)
{
    const QString typed = text.trimmed();
    return typed.startsWith(QLatin1Char('/')) ? typed : QLatin1Char('/') + typed;
}
} // namespace

QString TRDirectoryChooserView::unnamedFolderTitle()
{
    return chooserInRussian() ? QStringLiteral("Имя папки") : QStringLiteral("Folder name");
}

QString TRDirectoryChooserView::parentPath(const QString& path)
{
    QString trimmed = path;
    while (trimmed.size() > 1 && trimmed.endsWith(QLatin1Char('/')))
        trimmed.chop(1);
    const qsizetype slash = trimmed.lastIndexOf(QLatin1Char('/'));
    return slash <= 0 ? QStringLiteral("/") : trimmed.left(slash);
}

QString TRDirectoryChooserView::slashedParentPath(const QString& path)
{
    const QString parent = parentPath(path);
    return parent.endsWith(QLatin1Char('/')) ? parent : parent + QLatin1Char('/');
}

QString TRDirectoryChooserView::childPath(const QString& path, const QString& name)
{
    return (path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/')) + name;
}

TRDirectoryChooserView::TRDirectoryChooserView(const QString& title, Environment environment, QWidget* parent)
    : QWidget(parent)
    , m_env(std::move(environment))
    , m_title(new QLabel(title, this))
    , m_saveEdit(new QToolButton(this))
    , m_back(new QToolButton(this))
    , m_refresh(new QToolButton(this))
    , m_pathField(new QLineEdit(this))
    , m_table(new QListWidget(this))
    , m_overlay(new QWidget(this))
    , m_errorLine(new QLabel(this))
{
    setObjectName(QStringLiteral("TRDirectoryChooserView"));
    QFont font = m_title->font();
    font.setPixelSize(24);
    m_title->setFont(font);
    m_saveEdit->setObjectName(QStringLiteral("saveEditButton"));
    m_back->setObjectName(QStringLiteral("backButton"));
    m_refresh->setObjectName(QStringLiteral("refreshButton"));
    m_back->setIcon(chooserImage(QStringLiteral("settings_back")));
    m_refresh->setIcon(chooserImage(QStringLiteral("settings_reload")));
    for (QToolButton* button : {m_back, m_refresh, m_saveEdit}) {
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::NoFocus);
    }
    m_back->setIconSize(QSize(30, 27));
    m_refresh->setIconSize(QSize(30, 27));
    m_saveEdit->setIconSize(QSize(27, 27));
    m_back->setToolTip(chooserInRussian() ? QStringLiteral("Назад") : QStringLiteral("Back"));
    m_refresh->setToolTip(chooserInRussian() ? QStringLiteral("Обновить") : QStringLiteral("Refresh"));
    m_pathField->setObjectName(QStringLiteral("pathField"));
    m_table->setObjectName(QStringLiteral("tableView"));
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setIconSize(QSize(32, 32));
    m_table->setUniformItemSizes(true);
    m_table->setFocusPolicy(Qt::NoFocus);
    m_overlay->setObjectName(QStringLiteral("overlayView"));
    m_overlay->setAttribute(Qt::WA_StyledBackground);
    m_errorLine->setWordWrap(true);
    m_errorLine->hide();

    connect(m_saveEdit, &QToolButton::clicked, this, [this] { saveClicked(); });
    // The pressed look while the button is held.
    connect(m_saveEdit, &QToolButton::pressed, this, [this] {
        m_saveEdit->setIcon(chooserImage(m_editing ? QStringLiteral("save_icon_pressed")
                                                   : QStringLiteral("dropboxSettingsPressed")));
    });
    connect(m_saveEdit, &QToolButton::released, this, [this] { applyMode(); });
    connect(m_back, &QToolButton::clicked, this, [this] {
        if (m_path != QStringLiteral("/"))
            setPath(m_env.parentWithSlash ? slashedParentPath(m_path) : parentPath(m_path));
    });
    connect(m_refresh, &QToolButton::clicked, this, [this] { list(); });
    connect(m_pathField, &QLineEdit::returnPressed, this, [this] { setPath(typedPath(m_pathField->text())); });
    // One click opens a folder (Return on the keyboard too); rows never stay selected by it.
    connect(m_table, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { enter(item); });
    m_table->viewport()->installEventFilter(this);
    connect(m_table, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) { enter(item); });
    resize(374, 300);
    layoutControls();
    applyLooks();
    applyMode();
}

void TRDirectoryChooserView::saveClicked()
{
    if (!m_editing) {
        edit();
        return;
    }
    // A path typed without Return is what the user sees: it is kept once it lists; one that
    // does not exist keeps the chooser open on its error, and nothing is stored.
    const QString typed = typedPath(m_pathField->text());
    if (!m_env.readOnlyPath && typed != m_path) {
        m_saveWhenListed = true;
        setPath(typed);
        return;
    }
    if (m_listing) {
        m_saveWhenListed = true;
        return;
    }
    save();
    if (m_env.saved)
        m_env.saved(m_path);
}

TRDirectoryChooserView::~TRDirectoryChooserView() = default;

void TRDirectoryChooserView::setPath(const QString& path)
{
    m_path = path.isEmpty() ? QStringLiteral("/") : path;
    m_pathField->setText(m_path);
    list();
}

void TRDirectoryChooserView::enter(QListWidgetItem* item)
{
    if (!m_editing || !item || m_listing || !m_env.rowsOpen)
        return;
    // The second click of a double-click (a habit from file managers) does not open the folder
    // that came under the pointer meanwhile.
    if (m_secondClick)
        return;
    const QString child = childPath(m_path, item->data(Qt::UserRole).toString());
    m_env.lister.willEnter(m_path, m_table->row(item), child);
    setPath(child);
}

QStringList TRDirectoryChooserView::folders() const
{
    QStringList names;
    for (int row = 0; row < m_table->count(); ++row)
        names << m_table->item(row)->data(Qt::UserRole).toString();
    return names;
}

void TRDirectoryChooserView::setProgressJobs(TRProgressJobs* jobs, const QString& object)
{
    m_jobs = jobs;
    m_listingObject = object;
}

void TRDirectoryChooserView::list()
{
    m_listing = true;
    applyMode();
    const int generation = ++*m_generation;
    QPointer<TRDirectoryChooserView> self(this);
    std::weak_ptr<int> alive = m_generation;
    // On the progress line while it runs; its Cancel answers the listing as cancelled (the
    // service's late answer is then dropped, as a replaced listing's is).
    // A listing that a later one replaced leaves the line too.
    if (m_listingJob)
        m_listingJob->reset();
    m_listingJob = std::make_shared<TRProgressJobs::Job>();
    std::weak_ptr<TRProgressJobs::Job> job = m_listingJob;
    const auto answer = [self, alive, generation, job](const QStringList& folders, const QString& error) {
        if (const auto running = job.lock())
            running->reset();
        const auto current = alive.lock();
        if (!self || !current || *current != generation)
            return;
        ++*current;
        self->m_listing = false;
        self->m_error = error;
        self->m_table->clear();
        if (error.isEmpty()) {
            const QIcon picture = chooserImage(self->m_env.rowImage);
            for (const QString& name : folders) {
                // Shown without "/"; a folder without a name still has a row to open.
                QString shown = name;
                shown.remove(QLatin1Char('/'));
                auto* item = new QListWidgetItem(picture, shown.isEmpty() ? unnamedFolderTitle() : shown);
                item->setData(Qt::UserRole, name);
                item->setSizeHint(QSize(0, 32));
                self->m_table->addItem(item);
            }
        }
        self->m_errorLine->setText(error);
        self->m_errorLine->setVisible(!error.isEmpty());
        self->layoutControls();
        self->applyMode();
        if (std::exchange(self->m_saveWhenListed, false) && error.isEmpty()) {
            self->save();
            if (self->m_env.saved)
                self->m_env.saved(self->m_path);
        }
    };
    if (m_jobs)
        *m_listingJob = m_jobs->begin(QStringLiteral("Loading"), m_listingObject, [answer] {
            answer({}, chooserInRussian() ? QStringLiteral("Загрузка отменена.") : QStringLiteral("Loading was cancelled."));
        });
    m_env.lister.listFolders(m_path, answer);
}

void TRDirectoryChooserView::edit()
{
    m_editing = true;
    applyMode();
}

void TRDirectoryChooserView::save()
{
    m_editing = false;
    applyMode();
}

void TRDirectoryChooserView::applyMode()
{
    // View mode locks the path bar and veils the table; a listing locks them for its length.
    const bool live = m_editing && !m_listing;
    m_back->setEnabled(live && m_path != QStringLiteral("/"));
    m_refresh->setEnabled(live);
    m_pathField->setReadOnly(!live || m_env.readOnlyPath);
    m_table->setEnabled(live);
    m_overlay->setVisible(!m_editing);
    m_overlay->raise();
    const bool dark = TRDarkTheme::isDarkMode();
    m_overlay->setStyleSheet(dark ? QStringLiteral("background: rgba(255,255,255,26);")
                                  : QStringLiteral("background: rgba(255,255,255,153);"));
    m_saveEdit->setIcon(chooserImage(m_editing ? QStringLiteral("save_icon") : QStringLiteral("dropboxSettings")));
    if (m_dark != dark)
        applyLooks();
    m_saveEdit->setToolTip(m_editing ? (chooserInRussian() ? QStringLiteral("Сохранить") : QStringLiteral("Save"))
                                     : (chooserInRussian() ? QStringLiteral("Изменить") : QStringLiteral("Edit")));
    QPalette palette = m_title->palette();
    palette.setColor(QPalette::WindowText, dark ? QColor(0xe2, 0xe1, 0xe1) : QColor(0x52, 0xa6, 0xf3));
    m_title->setPalette(palette);
}

void TRDirectoryChooserView::applyLooks()
{
    const bool dark = TRDarkTheme::isDarkMode();
    m_dark = dark;
    const QString fill = dark ? QStringLiteral("#37393b") : QStringLiteral("#f9f9f9");
    const QString line = dark ? QStringLiteral("#585654") : QStringLiteral("#cfcfcf");
    const QString hover = dark ? QStringLiteral("#1a9cf1") : QStringLiteral("#d6d6d6");
    // The path bar: two buttons with their left, top and bottom lines, closed on the right by
    // the path field's frame; the hovered button is filled while it can be pressed.
    const QString bar = QStringLiteral("QToolButton { background: %1; border: 1px solid %2; border-right: none; "
                                       "border-radius: 0; padding: 0; }"
                                       "QToolButton:hover:enabled { background: %3; }")
                            .arg(fill, line, hover);
    m_back->setStyleSheet(bar);
    m_refresh->setStyleSheet(bar);
    m_pathField->setStyleSheet(QStringLiteral("QLineEdit { background: %1; border: 1px solid %2; color: %3; "
                                              "font-family: Helvetica, \"DejaVu Sans\"; font-size: 14px; "
                                              "padding: 0 4px; }")
                                   .arg(fill, line, dark ? QStringLiteral("#e2e1e1") : QStringLiteral("#484848")));
    m_saveEdit->setStyleSheet(
        dark ? QStringLiteral("QToolButton { border: none; border-right: 2px solid #585654; border-top: 2px solid "
                              "#585654; border-bottom: 2px solid #585654; padding: 0; }")
             : QStringLiteral("QToolButton { border: none; padding: 0; }"));
    // Rows of 32 points with their picture; the selected row in a gradient, a point in.
    m_table->setStyleSheet(
        QStringLiteral("QListWidget { background: %1; border: none; outline: none; }"
                       "QListWidget::item { color: %2; font-family: Helvetica, \"DejaVu Sans\"; font-size: 15px; "
                       "padding-left: 3px; }"
                       "QListWidget::item:selected { margin: 1px; color: %2; background: qlineargradient(x1: 0, "
                       "y1: 0, x2: 0, y2: 1, stop: 0 #dedede, stop: 1 #cfcfcf); }")
            .arg(dark ? QStringLiteral("#37393b") : QStringLiteral("white"),
                 dark ? QStringLiteral("#8c8c8e") : QStringLiteral("#545454")));
}

void TRDirectoryChooserView::layoutControls()
{
    const int w = width();
    const int h = height();
    m_title->setGeometry(3, 6, w - 40, 30);
    m_saveEdit->setGeometry(w - 27 - 8, 8, 27, 27);
    const int barTop = 42;
    m_back->setGeometry(8, barTop, 30, 27);
    m_refresh->setGeometry(38, barTop, 30, 27);
    m_pathField->setGeometry(68, barTop, w - 8 - 68, 27);
    const int tableTop = barTop + 35;
    m_errorLine->setGeometry(8, h - 22, w - 16, 20);
    m_table->setGeometry(8, tableTop, w - 16, h - tableTop - (m_errorLine->isVisible() ? 24 : 0));
    m_overlay->setGeometry(m_table->geometry());
}

bool TRDirectoryChooserView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_table->viewport()) {
        if (event->type() == QEvent::MouseButtonPress)
            m_secondClick = false;
        // The first click opened the folder already.
        if (event->type() == QEvent::MouseButtonDblClick) {
            m_secondClick = true;
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TRDirectoryChooserView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutControls();
}
