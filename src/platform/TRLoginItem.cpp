#include "platform/TRLoginItem.h"

#include "foundation/TRFolders.h"
#include "foundation/TRSafeFile.h"

#include <QFile>
#include <QFileInfo>

namespace {
// The program path as one Exec argument: quoted, with the characters that are special inside
// quotes escaped, then escaped once more as a desktop-entry string value ("%" doubled).
QString trLoginExecArgument(const QString& path)
{
    QString quoted;
    for (const QChar c : path) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    quoted = QLatin1Char('"') + quoted + QLatin1Char('"');
    quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    quoted.replace(QLatin1Char('%'), QStringLiteral("%%"));
    quoted.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    return quoted;
}
} // namespace

TRLoginItem::TRLoginItem(const QString& autostartFile, const QString& programPath)
    : m_autostartFile(autostartFile)
    , m_programPath(programPath)
{
}

QString TRLoginItem::desktopEntry(const QString& programPath)
{
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=%1\n"
                          "Exec=%2\n"
                          "Icon=tavrilen\n"
                          "Terminal=false\n"
                          "X-GNOME-Autostart-enabled=true\n")
        .arg(TRFolders::productName(), trLoginExecArgument(programPath));
}

bool TRLoginItem::isEnabled() const
{
    QFile file(m_autostartFile);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    bool inMainGroup = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inMainGroup = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        if (!inMainGroup)
            continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        const QString name = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1).trimmed();
        if (name == QLatin1String("Hidden") && value == QLatin1String("true"))
            return false;
        if (name == QLatin1String("X-GNOME-Autostart-enabled") && value == QLatin1String("false"))
            return false;
    }
    return true;
}

bool TRLoginItem::setEnabled(bool enabled)
{
    if (!enabled)
        return !QFileInfo::exists(m_autostartFile) || QFile::remove(m_autostartFile);
    if (m_programPath.isEmpty() || !TRFolders::ensureDir(QFileInfo(m_autostartFile).path(), 0700))
        return false;
    return TRSafeFile::writeReplacing(m_autostartFile, desktopEntry(m_programPath).toUtf8());
}
