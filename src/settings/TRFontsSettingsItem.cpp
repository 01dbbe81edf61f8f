/*
 * Keeps four slots, each with an optional font name and an optional file path, and converts them
 * to and from a JSON object. The defaults fill the first two slots with bundled fonts, whose files
 * are looked up beside the program and then in the shared data folders. One mutex guards both
 * arrays, and the accessors hand out copies.
 */
#include "settings/TRFontsSettingsItem.h"

#include "settings/TRSettingsLoadReport.h"
#include "settings/TRSettingsLog.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonObject>
#include <QStandardPaths>

TRFontsSettingsItem::TRFontsSettingsItem(const QString& key)
    : TRSettingItem(key)
{
    setIsNull(false);
    setDefaultSettings();
}

std::optional<QString> TRFontsSettingsItem::bundledFontPath(const QString& name)
{
    const QString relative = QStringLiteral("tavrilen/fonts/%1.ttf").arg(name);
    // Installed beside the program (<prefix>/bin and <prefix>/share), else in the data folders.
    if (QCoreApplication::instance()) {
        // With the program in /usr/bin this is
        // /usr/bin/../share/tavrilen/fonts/DroidSans-Bold.ttf; the canonical path returned below
        // has the ".." resolved.
        const QString besideProgram = QCoreApplication::applicationDirPath() + QStringLiteral("/../share/") + relative;
        if (QFileInfo(besideProgram).isFile())
            return QFileInfo(besideProgram).canonicalFilePath();
    }
    const QString found = QStandardPaths::locate(QStandardPaths::GenericDataLocation, relative);
    if (found.isEmpty())
        return std::nullopt;
    return found;
}

void TRFontsSettingsItem::setDefaultSettings()
{
    // The files are looked up before locking, so disk access does not hold up readers.
    const auto mainPath = bundledFontPath(QStringLiteral("DroidSans-Bold"));
    const auto fallbackPath = bundledFontPath(QStringLiteral("DroidSansFallback"));
    std::lock_guard lock(m_mutex);
    // Slots 2 and 3 are not touched, so a call on an item in use leaves extra fonts there.
    m_fonts[0] = QStringLiteral("DroidSans-Bold");
    m_fonts[1] = QStringLiteral("DroidSansFallback");
    // None if the file was not found; the name is set all the same.
    m_fontsPathes[0] = mainPath;
    m_fontsPathes[1] = fallbackPath;
}

QStringList TRFontsSettingsItem::getCurrentPathes() const
{
    // Keeps slot order but skips empty slots, so an index in the result need not match a slot
    // number: with paths in slots 0 and 2, the second entry belongs to slot 2.
    std::lock_guard lock(m_mutex);
    QStringList paths;
    for (const auto& path : m_fontsPathes)
        if (path && !path->isEmpty())
            paths << *path;
    return paths;
}

TRFontsSettingsItem::Slots TRFontsSettingsItem::fonts() const
{
    std::lock_guard lock(m_mutex);
    return m_fonts;
}

void TRFontsSettingsItem::setFonts(const Slots& names)
{
    std::lock_guard lock(m_mutex);
    m_fonts = names;
}

TRFontsSettingsItem::Slots TRFontsSettingsItem::fontsPathes() const
{
    std::lock_guard lock(m_mutex);
    return m_fontsPathes;
}

void TRFontsSettingsItem::setFontsPathes(const Slots& paths)
{
    std::lock_guard lock(m_mutex);
    m_fontsPathes = paths;
}

std::optional<QJsonValue> TRFontsSettingsItem::toJSONObject() const
{
    std::lock_guard lock(m_mutex);
    QJsonObject object;
    for (int i = 0; i < 4; ++i) {
        // An unset slot is left out rather than written as null, and reads back as unset.
        if (m_fonts[i])
            object.insert(QStringLiteral("fonts%1").arg(i), *m_fonts[i]);
        if (m_fontsPathes[i])
            object.insert(QStringLiteral("fontsPathes%1").arg(i), *m_fontsPathes[i]);
    }
    return QJsonValue(object);
}

void TRFontsSettingsItem::fromJSONObject(const QJsonValue& value)
{
    if (!value.isObject()) {
        TRSettingsLog::console(QStringLiteral("JSON Object as NSDictionary = nil!"));
        TRSettingsLoadReport::refused(key(), value, QStringLiteral("a group of values belongs there"));
        return;
    }
    auto slot = [&](const QString& jsonKey) -> std::optional<QString> {
        // A missing key gives an undefined value, which is not a string and so counts as unset.
        const QJsonValue v = value[jsonKey];
        return v.isString() ? std::optional<QString>(v.toString()) : std::nullopt;
    };
    std::lock_guard lock(m_mutex);
    for (int i = 0; i < 4; ++i) {
        // Each slot is overwritten, unlike in a group item, where absent keys keep their values:
        // an object with only "fonts0" clears the other names and all the paths.
        m_fonts[i] = slot(QStringLiteral("fonts%1").arg(i));
        m_fontsPathes[i] = slot(QStringLiteral("fontsPathes%1").arg(i));
    }
}
