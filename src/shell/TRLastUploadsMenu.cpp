#include "shell/TRLastUploadsMenu.h"

#include "foundation/TRStrings.h"
#include "platform/TRWorkspace.h"
#include "shell/TRTagTooltipWindow.h"
#include "upload/TRLastImagesInfo.h"

#include <QFile>
#include <QFontMetrics>
#include <QImage>
#include <QPixmap>

namespace {
QString trLocalizedText(const QString& english, const QString& russian)
{
    return TRStrings::getSystemLanguage() == 1 ? russian : english;
}
} // namespace

TRLastUploadsMenu::TRLastUploadsMenu(Environment environment, QWidget* parent)
    : QMenu(parent)
    , m_env(std::move(environment))
{
    connect(this, &QMenu::aboutToShow, this, &TRLastUploadsMenu::reloadLastUploads);
}

bool TRLastUploadsMenu::hasUploads() const
{
    return m_env.history.amountOfSavedObjects() > 0;
}

void TRLastUploadsMenu::reloadLastUploads()
{
    QFile file(m_env.history.path());
    const QStringList lines
        = file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).split(QLatin1Char('\n')) : QStringList();
    // Rows are removed later: the panel may still be reading the old ones.
    for (QAction* action : actions()) {
        removeAction(action);
        action->deleteLater();
    }
    m_entries.clear();
    const int count = std::min(m_env.history.amountOfSavedObjects(), std::int32_t(lines.size()));
    const QFont font = titleFont();
    const int language = TRStrings::getSystemLanguage();
    for (int i = 0; i < count && m_entries.size() < maxRows; ++i) {
        const std::optional<TRLastUploadEntry> entry = TRLastUploadEntry::fromLine(lines.at(i));
        if (!entry)
            continue;
        m_entries << *entry;
        auto* row = new QMenu(truncatedTitle(entry->title, font, titleWidth), this);
        row->setIcon(iconFor(*entry));
        row->addAction(entry->dateLine(language))->setEnabled(false);
        row->addSeparator();
        connect(row->addAction(trLocalizedText(QStringLiteral("Open Link"), QStringLiteral("Открыть ссылку"))),
                &QAction::triggered, this, [this, entry = *entry] { openLink(entry); });
        connect(row->addAction(trLocalizedText(QStringLiteral("Copy Link"), QStringLiteral("Скопировать ссылку"))),
                &QAction::triggered, this, [this, entry = *entry] { copyLink(entry); });
        addMenu(row);
    }
}

QIcon TRLastUploadsMenu::iconFor(const TRLastUploadEntry& entry) const
{
    if (!entry.thumbnailName)
        return QIcon(QStringLiteral(":/icons/file_icn.svg"));
    // A thumbnail that does not load leaves the row without an image.
    const QImage image(entry.thumbnailPath(m_env.thumbsDir));
    if (image.isNull())
        return {};
    return QIcon(QPixmap::fromImage(image.scaled(35, 35, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void TRLastUploadsMenu::openLink(const TRLastUploadEntry& entry)
{
    m_env.workspace.openURL(entry.url);
}

void TRLastUploadsMenu::copyLink(const TRLastUploadEntry& entry)
{
    if (m_env.copyLink)
        m_env.copyLink(entry.url.toString());
    m_env.tooltip.setText(TRStrings::text(QStringLiteral("TagTooltip"), QStringLiteral("Link copied")));
    m_env.tooltip.setAction([] {});
    if (m_env.showTooltip && m_env.showTooltip())
        m_env.tooltip.show();
}

QFont TRLastUploadsMenu::titleFont()
{
    QFont font;
    font.setBold(true);
    font.setPointSize(14);
    return font;
}

QString TRLastUploadsMenu::truncatedTitle(const QString& title, const QFont& font, int width)
{
    // Measured once: shortening a character at a time costs seconds of the main thread on a
    // title of some thousand characters, each time the submenu opens.
    return QFontMetrics(font).elidedText(title, Qt::ElideRight, width);
}
