#include "shell/TRLastUploadEntry.h"

#include "upload/TRLastImagesInfo.h"

#include <QDir>
#include <QLocale>
#include <QStringList>

#include <cmath>

namespace {
const QString trNullField = QStringLiteral("(null)");
constexpr double maxTime = 900'000'000'000.0; // seconds
} // namespace

std::optional<TRLastUploadEntry> TRLastUploadEntry::fromLine(const QString& line)
{
    const QStringList fields = line.split(TRLastImagesInfo::separator);
    if (fields.size() < 4)
        return std::nullopt;
    TRLastUploadEntry entry;
    const QUrl url(fields.at(3), QUrl::StrictMode);
    // The row opens its link in the browser: only web addresses are links.
    if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))
        || url.host().isEmpty())
        return std::nullopt;
    entry.url = url;
    const QString thumbnail = fields.at(0);
    // A name, never a path: "/" and ".." could reach files outside the thumbnails folder.
    if (thumbnail != trNullField && !thumbnail.isEmpty() && !thumbnail.contains(QLatin1Char('/'))
        && !thumbnail.contains(QLatin1Char('\\')) && thumbnail != QLatin1String(".."))
        entry.thumbnailName = thumbnail;
    bool ok = false;
    const double time = fields.at(1).toDouble(&ok);
    // A time no date can show (not a number, or beyond the year 30000) counts as none: turned
    // into milliseconds it would not fit the date's integer.
    entry.timeOfUpload = ok && std::isfinite(time) && std::abs(time) < maxTime ? time : 0;
    entry.title = fields.at(2);
    if (fields.size() == 6)
        entry.source = fields.at(5);
    return entry;
}

QString TRLastUploadEntry::thumbnailPath(const QString& thumbsDir) const
{
    if (!thumbnailName)
        return {};
    // Joined as text: QDir takes a name that starts with ":" for a path of its own (one of the
    // program's built-in resources), not a file in the folder.
    return QDir::cleanPath(thumbsDir + QLatin1Char('/') + *thumbnailName + QStringLiteral(".png"));
}

QString TRLastUploadEntry::dateLine(int language) const
{
    const QDateTime time = QDateTime::fromMSecsSinceEpoch(qint64(timeOfUpload * 1000.0));
    const QString date = language == 1
                             ? QLocale(QLocale::Russian).toString(time, QStringLiteral("dd MMMM yyyy HH:mm:ss"))
                             : QLocale(QLocale::English).toString(time, QStringLiteral("MMMM dd yyyy HH:mm:ss"));
    return source ? QStringLiteral("%1 - %2").arg(date, *source) : date;
}
