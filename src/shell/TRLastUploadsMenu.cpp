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

// The history line with its title (the third field) cut, before it is decoded, to what still
// holds more characters than a row shows: a title of megabytes is never decoded whole. The cut
// falls between characters.
QByteArray trLineWithShortTitle(QByteArray line, qsizetype keptBytes)
{
    const QByteArray separator = TRLastImagesInfo::separator.toUtf8();
    const qsizetype first = line.indexOf(separator);
    const qsizetype second = first < 0 ? -1 : line.indexOf(separator, first + separator.size());
    if (second < 0)
        return line;
    const qsizetype start = second + separator.size();
    qsizetype end = line.indexOf(separator, start);
    if (end < 0)
        end = line.size();
    if (end - start <= keptBytes)
        return line;
    qsizetype cut = start + keptBytes;
    while (cut > start && (uchar(line.at(cut)) & 0xC0) == 0x80)
        --cut;
    line.remove(cut, end - cut);
    return line;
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
    // Only the lines the rows need are read: a history of long titles can be large. A line
    // counts once its end has been written, as the history counts them.
    m_entries.clear();
    QFile file(m_env.history.path());
    if (file.open(QIODevice::ReadOnly)) {
        while (m_entries.size() < maxRows && !file.atEnd()) {
            QByteArray bytes = file.readLine();
            if (!bytes.endsWith('\n'))
                break;
            bytes.chop(1);
            // Four bytes a character at most: what is kept still has more than a row shows.
            bytes = trLineWithShortTitle(std::move(bytes), 4 * (longestTitle + 2));
            std::optional<TRLastUploadEntry> entry = TRLastUploadEntry::fromLine(QString::fromUtf8(bytes));
            if (!entry)
                continue;
            if (entry->title.size() > longestTitle)
                entry->title = entry->title.left(longestTitle + 1); // still known to be longer
            m_entries << *entry;
        }
    }
    const QFont font = titleFont();
    const int language = TRStrings::getSystemLanguage();
    QList<QAction*> shown;
    for (int i = 0; i < m_entries.size(); ++i) {
        const TRLastUploadEntry& entry = m_entries.at(i);
        QMenu* row = rowAt(i);
        row->setTitle(truncatedTitle(entry.title, font, titleWidth));
        row->setIcon(iconFor(entry));
        row->actions().at(0)->setText(entry.dateLine(language));
        shown << row->menuAction();
    }
    // The menu holds exactly the rows in use; the others wait, kept, for a longer history.
    if (actions() != shown) {
        for (QAction* action : actions())
            removeAction(action);
        addActions(shown);
    }
}

QMenu* TRLastUploadsMenu::rowAt(int index)
{
    while (m_rows.size() <= index) {
        const int at = int(m_rows.size());
        auto* row = new QMenu(this);
        row->addAction(QString())->setEnabled(false); // the date and destination
        row->addSeparator();
        connect(row->addAction(trLocalizedText(QStringLiteral("Open Link"), QStringLiteral("Открыть ссылку"))),
                &QAction::triggered, this, [this, at] {
                    if (at < m_entries.size())
                        openLink(m_entries.at(at));
                });
        connect(row->addAction(trLocalizedText(QStringLiteral("Copy Link"), QStringLiteral("Скопировать ссылку"))),
                &QAction::triggered, this, [this, at] {
                    if (at < m_entries.size())
                        copyLink(m_entries.at(at));
                });
        m_rows << row;
    }
    return m_rows.at(index);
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
    // Measured once, and only as much of it as a row can show: laying out a title of megabytes
    // costs seconds of the main thread each time the submenu opens.
    const QFontMetrics metrics(font);
    if (title.size() <= longestTitle)
        return metrics.elidedText(title, Qt::ElideRight, width);
    qsizetype cut = longestTitle;
    if (title.at(cut - 1).isHighSurrogate())
        --cut;
    // What is left out is shown as left out, even where the part kept would fit.
    return metrics.elidedText(title.left(cut) + QChar(0x2026), Qt::ElideRight, width);
}
