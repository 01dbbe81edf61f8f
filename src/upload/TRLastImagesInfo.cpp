#include "upload/TRLastImagesInfo.h"

#include "foundation/TRFolders.h"
#include "foundation/TRLogManager.h"
#include "foundation/TRSafeFile.h"
#include "upload/TRLastUpload.h"

#include <QFile>

namespace {
const QString trHistoryNull = QStringLiteral("(null)");

// A field that cannot end its line or split into two fields.
QString trHistoryField(const QString& text)
{
    QString safe;
    safe.reserve(text.size());
    for (const QChar c : text)
        safe += c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator
                    ? QChar(u' ')
                    : c;
    safe.replace(TRLastImagesInfo::separator, QStringLiteral("%3A%3A%3A%3A"));
    // A colon at the end would join the separator after it: "a:" + "::::" reads as "a" + ":".
    if (safe.endsWith(QLatin1Char(':')))
        safe.replace(safe.size() - 1, 1, QStringLiteral("%3A"));
    return safe;
}

QString trHistoryOptional(const std::optional<QString>& text)
{
    return text ? trHistoryField(*text) : trHistoryNull;
}
} // namespace

TRLastImagesInfo::TRLastImagesInfo(const QString& thumbsDir, TRLogManager& log)
    : m_thumbsDir(thumbsDir)
    , m_log(log)
{
}

QString TRLastImagesInfo::path() const
{
    return m_thumbsDir + QLatin1Char('/') + fileName;
}

std::optional<QString> TRLastImagesInfo::typeToString(std::int32_t type)
{
    switch (type) {
    case 0:
        return QStringLiteral("image");
    case 1:
        return QStringLiteral("file");
    default:
        return std::nullopt;
    }
}

QString TRLastImagesInfo::lineFor(const TRLastUpload& record)
{
    QString title = record.title();
    title.replace(QLatin1Char(':'), QLatin1Char('-'));
    title = trHistoryField(title);
    if (title.trimmed().isEmpty())
        title = QStringLiteral("The Nameless One");
    const QStringList fields{
        trHistoryOptional(record.previewName()),
        TRLastUpload::timeText(record.time()),
        title,
        record.url().isNull() ? trHistoryNull : trHistoryField(record.url()),
        typeToString(record.type()).value_or(trHistoryNull),
        trHistoryOptional(record.previewSource()),
    };
    return fields.join(separator) + QLatin1Char('\n');
}

bool TRLastImagesInfo::addItem(const TRLastUpload& record)
{
    const QByteArray line = lineFor(record).toUtf8();
    std::lock_guard lock(m_mutex);
    if (!TRFolders::ensureDir(m_thumbsDir)) {
        m_log.addError(QStringLiteral("Upload history not written"),
                       QStringLiteral("Cannot create %1").arg(m_thumbsDir), std::nullopt, TR_LOG_ORIGIN);
        return false;
    }
    QByteArray old;
    QFile file(path());
    if (file.exists()) {
        if (!file.open(QIODevice::ReadOnly)) {
            // An unreadable history is left alone rather than replaced by one line.
            m_log.addError(QStringLiteral("Upload history not written"), file.errorString(), std::nullopt,
                           TR_LOG_ORIGIN);
            return false;
        }
        old = file.readAll();
        file.close();
    }
    TRError error;
    if (!TRSafeFile::writeReplacing(path(), line + old, &error)) {
        m_log.addError(error.domain, error.description, std::nullopt, TR_LOG_ORIGIN);
        return false;
    }
    return true;
}

std::int32_t TRLastImagesInfo::amountOfSavedObjects() const
{
    std::lock_guard lock(m_mutex);
    QFile file(path());
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    // Counted a block at a time: the history may hold long titles.
    qsizetype lines = 0;
    QByteArray block;
    while (!(block = file.read(64 * 1024)).isEmpty())
        lines += block.count('\n');
    return std::int32_t(lines);
}
