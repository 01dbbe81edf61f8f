#include "preferences/TRServiceNames.h"

#include <utility>

namespace {
const std::pair<const char*, int> cloudNames[] = {
    {"Dropbox", 5}, {"Yandex.disk", 7}, {"CloudApp", 9}, {"Evernote", 6},
    {"Box.com", 8}, {"iCloud", 13},     {"Google Drive", 10},
};
const std::pair<const char*, int> frameTitles[] = {
    {"Amazon S3", 4}, {"FTP", 2}, {"sFTP", 1}, {"WebDAV", 3}, {"Tavrilen", 0}, {"iCloud", 13},
};
} // namespace

namespace TRServiceNames {

int serviceForName(const QString& name)
{
    for (const auto& [known, service] : cloudNames)
        if (name == QLatin1String(known))
            return service;
    return -1;
}

int serviceForTitle(const QString& title)
{
    for (const auto& [known, service] : frameTitles)
        if (title == QLatin1String(known))
            return service;
    return 255;
}

QString nameForService(int service)
{
    for (const auto& [known, number] : frameTitles)
        if (number == service)
            return QString::fromLatin1(known);
    for (const auto& [known, number] : cloudNames)
        if (number == service)
            return QString::fromLatin1(known);
    return QStringLiteral("Tavrilen");
}

} // namespace TRServiceNames
