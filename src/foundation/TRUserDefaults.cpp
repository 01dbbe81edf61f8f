#include "foundation/TRUserDefaults.h"

#include "foundation/TRFolders.h"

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
    , m_settings(std::make_unique<QSettings>(path, QSettings::IniFormat))
{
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
