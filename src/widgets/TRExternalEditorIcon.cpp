#include "widgets/TRExternalEditorIcon.h"

#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace TRExternalEditorIcon {

namespace {

QString iconKey(const QString& entryPath)
{
    QFile file(entryPath);
    if (entryPath.isEmpty() || !file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QTextStream lines(&file);
    bool inMainGroup = false;
    while (!lines.atEnd()) {
        const QString line = lines.readLine().trimmed();
        if (line.startsWith(QLatin1Char('[')))
            inMainGroup = line == QLatin1String("[Desktop Entry]");
        else if (inMainGroup && line.startsWith(QLatin1String("Icon=")))
            return line.mid(5).trimmed();
    }
    return {};
}

} // namespace

QIcon iconOfDesktopEntry(const QString& entryPath)
{
    const QString key = iconKey(entryPath);
    QIcon icon;
    if (QFileInfo(key).isAbsolute() && QFileInfo::exists(key))
        icon = QIcon(key);
    else if (!key.isEmpty())
        icon = QIcon::fromTheme(key);
    if (icon.isNull())
        icon = QIcon::fromTheme(QStringLiteral("applications-graphics"));
    return icon;
}

} // namespace TRExternalEditorIcon
