#include "foundation/TRUserDefaults.h"

#include "foundation/TRFolders.h"
#include "foundation/TRSafeFile.h"
#include "foundation/TRStoredVariantCheck.h"

#include <QFileInfo>

namespace {
// QSettings reads "/" as a group separator and "\" as one on some platforms: escape both, and
// the escape character itself, so every key stays one flat name.
QString trDefaultsKey(const QString& key)
{
    QString escaped = key;
    escaped.replace(QLatin1Char('%'), QLatin1String("%25"));
    escaped.replace(QLatin1Char('/'), QLatin1String("%2F"));
    escaped.replace(QLatin1Char('\\'), QLatin1String("%5C"));
    return escaped;
}
} // namespace

TRUserDefaults::TRUserDefaults(const QString& path)
    : m_path(path)
{
    // A value QSettings cannot decode safely: the file goes aside before QSettings reads it.
    if (const auto safeValues = TRStoredVariantCheck::safeValuesOfDamaged(path)) {
        replaceDamagedFile(*safeValues);
        return;
    }
    m_settings = std::make_unique<QSettings>(path, QSettings::IniFormat);
    // QSettings reads a section's lines when the section is first asked for: all of them are
    // read now, so that a damaged line anywhere in the file shows here.
    m_settings->allKeys();
    if (m_settings->status() == QSettings::FormatError)
        setAsideDamagedFile();
}

void TRUserDefaults::setAsideDamagedFile()
{
    // QSettings keeps its first error for good: over a damaged file every sync would report a
    // failure although it writes, and it writes without the lines it could not read.
    QList<std::pair<QString, QVariant>> readable;
    for (const QString& key : m_settings->allKeys())
        readable.append({key, m_settings->value(key)});
    const QString keptAt = TRSafeFile::moveAside(m_path);
    if (keptAt.isEmpty())
        return; // left in place, and nothing is written over it while the error stands
    m_damagedFileKeptAt = keptAt;
    writeFreshFile(readable, m_path);
}

void TRUserDefaults::replaceDamagedFile(const QList<std::pair<QString, QVariant>>& readable)
{
    const QString keptAt = TRSafeFile::moveAside(m_path);
    if (keptAt.isEmpty()) {
        // Left in place, and never read: these defaults live in a file of their own meanwhile.
        m_scratch = std::make_unique<QTemporaryDir>();
        writeFreshFile(readable, m_scratch->filePath(QStringLiteral("defaults.conf")));
        return;
    }
    m_damagedFileKeptAt = keptAt;
    writeFreshFile(readable, m_path);
}

void TRUserDefaults::writeFreshFile(const QList<std::pair<QString, QVariant>>& readable, const QString& path)
{
    m_settings = std::make_unique<QSettings>(path, QSettings::IniFormat);
    for (const auto& [key, value] : readable)
        m_settings->setValue(key, value);
    m_settings->sync();
}

TRUserDefaults::~TRUserDefaults() = default;

bool TRUserDefaults::contains(const QString& key) const
{
    std::lock_guard lock(m_mutex);
    return m_settings->contains(trDefaultsKey(key));
}

QVariant TRUserDefaults::value(const QString& key, const QVariant& fallback) const
{
    std::lock_guard lock(m_mutex);
    return m_settings->value(trDefaultsKey(key), fallback);
}

std::optional<QString> TRUserDefaults::string(const QString& key) const
{
    const QVariant v = value(key);
    if (!v.isValid() || !v.canConvert<QString>() || v.typeId() == QMetaType::QVariantMap
        || v.typeId() == QMetaType::QVariantList || v.typeId() == QMetaType::QStringList)
        return std::nullopt;
    return v.toString();
}

void TRUserDefaults::setValue(const QString& key, const QVariant& value)
{
    std::lock_guard lock(m_mutex);
    m_settings->setValue(trDefaultsKey(key), value);
}

void TRUserDefaults::remove(const QString& key)
{
    std::lock_guard lock(m_mutex);
    m_settings->remove(trDefaultsKey(key));
}

bool TRUserDefaults::sync()
{
    std::lock_guard lock(m_mutex);
    // The folder is private like the settings folder; QSettings would make it world-readable.
    TRFolders::ensureDir(QFileInfo(m_path).absolutePath(), 0700);
    m_settings->sync();
    return m_settings->status() == QSettings::NoError;
}

QString TRUserDefaults::whyNotWritable(TRStrings::Language language) const
{
    const bool russian = language == TRStrings::Language::Russian;
    const QFileInfo file(m_path);
    const QFileInfo folder(file.absolutePath());
    if (file.isDir())
        return (russian ? QStringLiteral("На месте файла настроек %1 находится папка")
                        : QStringLiteral("%1 is a folder where the settings file belongs"))
            .arg(m_path);
    if (folder.exists() && !folder.isDir())
        return (russian ? QStringLiteral("На месте папки настроек %1 находится файл")
                        : QStringLiteral("%1 is a file where the settings folder belongs"))
            .arg(folder.filePath());
    if (!folder.exists())
        return (russian ? QStringLiteral("Папку настроек %1 не удаётся создать")
                        : QStringLiteral("The settings folder %1 cannot be created"))
            .arg(folder.filePath());
    if (!folder.isWritable())
        return (russian ? QStringLiteral("Папка настроек %1 доступна только для чтения")
                        : QStringLiteral("The settings folder %1 is read-only"))
            .arg(folder.filePath());
    if (file.exists() && !file.isWritable())
        return (russian ? QStringLiteral("Файл настроек %1 доступен только для чтения")
                        : QStringLiteral("The settings file %1 is read-only"))
            .arg(m_path);
    return (russian ? QStringLiteral("Файл настроек %1 не удаётся записать и прочитать (возможно, диск заполнен)")
                    : QStringLiteral("The settings file %1 cannot be written and read back (the disk may be full)"))
        .arg(m_path);
}
