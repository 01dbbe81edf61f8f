#include "foundation/TRUserDefaults.h"

#include <QSettings>

TRUserDefaults::TRUserDefaults(const QString& path)
    : m_settings(std::make_unique<QSettings>(path, QSettings::IniFormat))
{
}

TRUserDefaults::~TRUserDefaults() = default;

QString TRUserDefaults::escaped(const QString& key)
{
    QString text = key;
    text.replace(QLatin1Char('%'), QLatin1String("%25"));
    text.replace(QLatin1Char('/'), QLatin1String("%2F"));
    text.replace(QLatin1Char('\\'), QLatin1String("%5C"));
    return text;
}

bool TRUserDefaults::contains(const QString& key) const
{
    return m_settings->contains(escaped(key));
}

QVariant TRUserDefaults::value(const QString& key) const
{
    return m_settings->value(escaped(key));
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
    m_settings->setValue(escaped(key), value);
}

void TRUserDefaults::remove(const QString& key)
{
    m_settings->remove(escaped(key));
}

bool TRUserDefaults::sync()
{
    m_settings->sync();
    return m_settings->status() == QSettings::NoError;
}
