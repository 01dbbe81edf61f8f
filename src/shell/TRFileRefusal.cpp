#include "shell/TRFileRefusal.h"

#include "foundation/TRRegularFile.h"
#include "foundation/TRStrings.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QMimeDatabase>

namespace TRFileRefusal {

namespace {
std::optional<Reason> fileRefusalOf(TRRegularFile::Problem problem)
{
    switch (problem) {
    case TRRegularFile::Problem::None:
        return std::nullopt;
    case TRRegularFile::Problem::Missing:
        return Reason::Missing;
    case TRRegularFile::Problem::NotRegular:
        return Reason::NotRegular;
    case TRRegularFile::Problem::Unreadable:
        return Reason::Unreadable;
    }
    return Reason::Unreadable;
}
} // namespace

std::optional<Reason> forOpening(const QString& path)
{
    TRRegularFile::Problem problem = TRRegularFile::Problem::None;
    const std::unique_ptr<QFile> file = TRRegularFile::open(path, &problem);
    if (!file)
        return fileRefusalOf(problem);
    // Movies play in the viewer; anything else has to be an image the reader knows by its content.
    if (QMimeDatabase().mimeTypeForFile(path).name().startsWith(QLatin1String("video/")))
        return std::nullopt;
    QImageReader reader(file.get());
    reader.setDecideFormatFromContent(true);
    if (reader.canRead())
        return std::nullopt;
    // Before the application object exists the reader may lack its plug-ins: the content's type
    // then decides (the program reading the image later still tells a failure).
    file->seek(0);
    const QString type = QMimeDatabase().mimeTypeForData(file.get()).name();
    if (type.startsWith(QLatin1String("image/")) || type.startsWith(QLatin1String("video/")))
        return std::nullopt;
    return Reason::NotImage;
}

std::optional<Reason> forUpload(const QString& path)
{
    if (QFileInfo(path).isDir())
        return std::nullopt;
    return fileRefusalOf(TRRegularFile::check(path));
}

Reason afterFailedRead(const QString& path)
{
    return fileRefusalOf(TRRegularFile::check(path)).value_or(Reason::NotImage);
}

QString text(const QString& path, Reason reason)
{
    const bool russian = TRStrings::systemLanguage() == TRStrings::Language::Russian;
    // The whole path: the start's folder may not be where the user thinks.
    const QString& name = path;
    switch (reason) {
    case Reason::Missing:
        return (russian ? QStringLiteral("Файла «%1» нет.") : QStringLiteral("There is no file \"%1\".")).arg(name);
    case Reason::NotRegular:
        return (russian ? QStringLiteral("«%1» — не обычный файл: Tavrilen открывает только файлы.")
                        : QStringLiteral("\"%1\" is not a regular file: Tavrilen opens files only."))
            .arg(name);
    case Reason::Unreadable:
        return (russian ? QStringLiteral("Файл «%1» не удаётся прочитать.") : QStringLiteral("The file \"%1\" cannot be read."))
            .arg(name);
    case Reason::NotImage:
        return (russian ? QStringLiteral("«%1» — не изображение, которое Tavrilen может открыть.")
                        : QStringLiteral("\"%1\" is not an image Tavrilen can open."))
            .arg(name);
    }
    return {};
}

} // namespace TRFileRefusal
