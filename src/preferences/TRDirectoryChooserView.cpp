#include "preferences/TRDirectoryChooserView.h"

#include "foundation/TRDarkTheme.h"
#include "foundation/TRStrings.h"
#include "preferences/TRRemoteFolderLister.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QStyle>
#include <QToolButton>

namespace {
bool chooserInRussian()
{
    return TRStrings::getSystemLanguage() == 1;
}
} // namespace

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
    m_back->setIcon(style()->standardIcon(QStyle::SP_ArrowBack));
    m_refresh->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    m_back->setToolTip(chooserInRussian() ? QStringLiteral("Назад") : QStringLiteral("Back"));
    m_refresh->setToolTip(chooserInRussian() ? QStringLiteral("Обновить") : QStringLiteral("Refresh"));
    m_pathField->setObjectName(QStringLiteral("pathField"));
    m_table->setObjectName(QStringLiteral("tableView"));
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_overlay->setObjectName(QStringLiteral("overlayView"));
    m_overlay->setAttribute(Qt::WA_StyledBackground);
    m_errorLine->setWordWrap(true);
    m_errorLine->hide();

    connect(m_saveEdit, &QToolButton::clicked, this, [this] {
        if (!m_editing) {
            edit();
            return;
        }
        save();
        if (m_env.saved)
            m_env.saved(m_path);
    });
    connect(m_back, &QToolButton::clicked, this, [this] {
        if (m_path != QStringLiteral("/"))
            setPath(m_env.parentWithSlash ? slashedParentPath(m_path) : parentPath(m_path));
    });
    connect(m_refresh, &QToolButton::clicked, this, [this] { list(); });
    connect(m_pathField, &QLineEdit::returnPressed, this, [this] {
        const QString typed = m_pathField->text().trimmed();
        setPath(typed.startsWith(QLatin1Char('/')) ? typed : QLatin1Char('/') + typed);
    });
    connect(m_table, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) { enter(item); });
    resize(374, 300);
    layoutControls();
    applyMode();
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
    if (m_editing && item && !m_listing)
        setPath(childPath(m_path, item->text()));
}

QStringList TRDirectoryChooserView::folders() const
{
    QStringList names;
    for (int row = 0; row < m_table->count(); ++row)
        names << m_table->item(row)->text();
    return names;
}

void TRDirectoryChooserView::list()
{
    m_listing = true;
    applyMode();
    const int generation = ++*m_generation;
    QPointer<TRDirectoryChooserView> self(this);
    std::weak_ptr<int> alive = m_generation;
    m_env.lister.listFolders(m_path, [self, alive, generation](const QStringList& folders, const QString& error) {
        const auto current = alive.lock();
        if (!self || !current || *current != generation)
            return;
        self->m_listing = false;
        self->m_error = error;
        self->m_table->clear();
        if (error.isEmpty())
            self->m_table->addItems(folders);
        self->m_errorLine->setText(error);
        self->m_errorLine->setVisible(!error.isEmpty());
        self->layoutControls();
        self->applyMode();
    });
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
    m_saveEdit->setIcon(
        style()->standardIcon(m_editing ? QStyle::SP_DialogSaveButton : QStyle::SP_FileDialogDetailedView));
    m_saveEdit->setToolTip(m_editing ? (chooserInRussian() ? QStringLiteral("Сохранить") : QStringLiteral("Save"))
                                     : (chooserInRussian() ? QStringLiteral("Изменить") : QStringLiteral("Edit")));
    QPalette palette = m_title->palette();
    palette.setColor(QPalette::WindowText, dark ? QColor(0xe2, 0xe1, 0xe1) : QColor(0x52, 0xa6, 0xf3));
    m_title->setPalette(palette);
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

void TRDirectoryChooserView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutControls();
}
