#include "preferences/services/icloud/TRiCloudSettingsView.h"

#include "preferences/TRDirectoryChooserView.h"
#include "preferences/TRServiceOAuthView.h"
#include "preferences/services/icloud/TRLocalFolderLister.h"
#include "settings/TRAccountsSettingItem.h"
#include "settings/TRSettingsManager.h"
#include "upload/TRUploadNotices.h"
#include "upload/services/icloud/TRSyncedFolder.h"
#include "widgets/TREditorTextButton.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>

namespace {
constexpr int syncedFolderStrip = 34;

QString syncedChooseFolder(QWidget* parent, const QString& startFolder)
{
    return QFileDialog::getExistingDirectory(parent, QString(), startFolder);
}
} // namespace

TRiCloudSettingsView::TRiCloudSettingsView(TRAccountPageParts parts, QSize size, QWidget* parent, FolderChooser chooser)
    : TRServicePage(parent)
    , m_parts(std::move(parts))
    , m_folderChooser(chooser ? std::move(chooser) : FolderChooser(syncedChooseFolder))
    , m_unavailable(nullptr)
    , m_folderLine(new QLabel(this))
    , m_choose(new QPushButton(this))
{
    setObjectName(QStringLiteral("TRiCloudSettingsView"));
    resize(size);
    const bool ru = m_parts.russian;
    m_unavailable = new TRServiceOAuthView(rect(), QStringLiteral("iCloud"), this);
    m_unavailable->featureView()->setPlainText(
        ru ? QStringLiteral("Снимки и видео копируются в синхронизируемую папку этого компьютера, например в папку, "
                            "которую ведёт клиент синхронизации. Выберите её, чтобы пользоваться этим сервисом.")
           : QStringLiteral("Captures and recordings are copied into a synced folder of this computer, for instance one "
                            "that a sync client keeps. Choose it to use this service."));
    m_unavailable->authButton()->setTitle(ru ? QStringLiteral("Выбрать…") : QStringLiteral("Choose…"));
    m_unavailable->authButton()->updateCache();
    connect(m_unavailable->authButton(), &QAbstractButton::clicked, this, [this] { chooseSyncedFolder(); });
    // 6 down: the frame's "Make default" reaches a few points into the page's top.
    m_folderLine->setGeometry(8, 6, width() - 124, 26);
    m_folderLine->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_choose->setObjectName(QStringLiteral("chooseSyncedFolderButton"));
    connect(m_choose, &QPushButton::clicked, this, [this] { chooseSyncedFolder(); });
    m_lister = new TRLocalFolderLister([this] { return m_parts.settings.accounts()->iCloudDrive()->syncedFolder(); },
                                       this);
    m_chooser = new TRDirectoryChooserView(
        QStringLiteral("iCloud"), {*m_lister, [this](const QString& path) { saved(path); }, false}, this);
    m_chooser->setGeometry(0, syncedFolderStrip, width(), height() - syncedFolderStrip);
    // The Account pane does not reload this page when it shows it: it opens on the stored folder.
    reloadCredentials();
}

bool TRiCloudSettingsView::isAvailable() const
{
    const QString base = m_parts.settings.accounts()->iCloudDrive()->syncedFolder();
    return !base.isEmpty() && QFileInfo(base).isDir();
}

void TRiCloudSettingsView::showState()
{
    const bool ru = m_parts.russian;
    const bool available = isAvailable();
    m_unavailable->setVisible(!available);
    m_choose->setVisible(available);
    m_folderLine->setVisible(available);
    m_chooser->setVisible(available);
    if (available) {
        const QString base = m_parts.settings.accounts()->iCloudDrive()->syncedFolder();
        m_folderLine->setText((ru ? QStringLiteral("Папка: %1") : QStringLiteral("Synced folder: %1")).arg(base));
        m_folderLine->setToolTip(base);
        m_choose->setText(ru ? QStringLiteral("Изменить…") : QStringLiteral("Change…"));
        m_choose->setGeometry(width() - 112, 6, 104, 26);
    }
}

void TRiCloudSettingsView::reloadCredentials()
{
    showState();
    if (!isAvailable())
        return;
    const auto account = m_parts.settings.accounts()->iCloudDrive();
    const QString stored = account->path().value_or(QString());
    const std::optional<QString> shown = TRLocalFolderLister::shownPath(stored);
    if (!shown)
        tell((m_parts.russian ? QStringLiteral("Сохранённый путь «%1» ведёт за пределы синхронизируемой папки и не используется.")
                              : QStringLiteral("The stored path \"%1\" leads out of the synced folder and is not used."))
                 .arg(stored));
    if (m_chooser->isEditing())
        m_chooser->save();
    m_chooser->setPath(shown.value_or(QStringLiteral("/")));
}

void TRiCloudSettingsView::flushCredentials()
{
    // Every choice is stored when it is made.
}

void TRiCloudSettingsView::chooseSyncedFolder()
{
    const QString current = m_parts.settings.accounts()->iCloudDrive()->syncedFolder();
    const QString chosen = m_folderChooser(this, current.isEmpty() ? QDir::homePath() : current);
    if (chosen.isEmpty())
        return;
    const QString folder = QFileInfo(chosen).canonicalFilePath();
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return tell((m_parts.russian ? QStringLiteral("Папки %1 нет.") : QStringLiteral("The folder %1 is not there."))
                        .arg(chosen));
    const auto account = m_parts.settings.accounts()->iCloudDrive();
    account->setSyncedFolder(folder);
    // A new synced folder starts at its top.
    account->setPath(QStringLiteral("/"));
    m_parts.settings.flushSettings();
    reloadCredentials();
}

void TRiCloudSettingsView::saved(const QString& shownPath)
{
    const auto account = m_parts.settings.accounts()->iCloudDrive();
    const std::optional<QString> stored = TRLocalFolderLister::storedPath(shownPath);
    const TRSyncedFolder::Location location
        = TRSyncedFolder::locate(account->syncedFolder(), stored.value_or(QStringLiteral("/..")), m_parts.russian);
    if (!stored || location.folder.isEmpty()) {
        tell(location.error);
        return reloadCredentials();
    }
    account->setPath(*stored);
    m_parts.settings.flushSettings();
}

void TRiCloudSettingsView::tell(const QString& text)
{
    if (TRUploadNotices* notices = m_parts.notices ? m_parts.notices() : nullptr)
        notices->showTextMessage(text);
}
