#include "settings/TRSettingsLoadReport.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {
thread_local TRSettingsLoadReport* trOpenReport = nullptr;

// A refused value as a person reads it; texts are cut, lists and groups only named.
QString trDescribed(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::Null:
        return QStringLiteral("null");
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double:
        return QString::fromUtf8(QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
    case QJsonValue::String: {
        const QString text = value.toString();
        return QLatin1Char('"') + (text.size() > 40 ? text.left(39) + QChar(0x2026) : text) + QLatin1Char('"');
    }
    case QJsonValue::Array:
        return QStringLiteral("a list");
    case QJsonValue::Object:
        return QStringLiteral("a group of values");
    case QJsonValue::Undefined:
        break;
    }
    return QStringLiteral("nothing");
}
} // namespace

TRSettingsLoadReport::TRSettingsLoadReport()
    : m_outer(trOpenReport)
{
    trOpenReport = this;
}

TRSettingsLoadReport::~TRSettingsLoadReport()
{
    trOpenReport = m_outer;
}

void TRSettingsLoadReport::refused(const QString& key, const QJsonValue& value, const QString& why)
{
    if (trOpenReport)
        trOpenReport->add(key, trDescribed(value), why);
}

void TRSettingsLoadReport::refused(const QString& key, qint64 value, const QString& why)
{
    if (trOpenReport)
        trOpenReport->add(key, QString::number(value), why);
}

void TRSettingsLoadReport::add(const QString& key, const QString& value, const QString& why)
{
    QStringList path = m_path;
    if (!key.isEmpty())
        path << key;
    m_lines << QStringLiteral("Setting \"%1\" kept its value and refused %2: %3")
                   .arg(path.join(QLatin1Char('/')), value, why);
}

TRSettingsLoadReport::Scope::Scope(const QString& key)
{
    if (trOpenReport && !key.isEmpty()) {
        trOpenReport->m_path << key;
        m_entered = true;
    }
}

TRSettingsLoadReport::Scope::~Scope()
{
    if (m_entered && trOpenReport && !trOpenReport->m_path.isEmpty())
        trOpenReport->m_path.removeLast();
}
