/*
 * Models the two upload service choices and carries the other entries of the accounts object
 * through untouched. fromJSONObject() hands the value to the base class, then stores what no child
 * item claims in m_kept; toJSONObject() merges that back, and isAccountConfigured() looks accounts
 * up in it. m_keptMutex guards m_kept in all three.
 */
#include "foundation/settings/TRAccountsSettingItem.h"

#include <map>

TRAccountsSettingItem::TRAccountsSettingItem(const QString& key)
    : TRComplexSettingItem(key)
    , m_defaultUploadService(TREnumSettingItem::create(QStringLiteral("Default upload service"), 0, 0, 255))
    , m_uploadService(TREnumSettingItem::create(QStringLiteral("Upload service"), 0, 0, 255))
{
    setItems({m_defaultUploadService, m_uploadService});
    setIsNull(false);
}

bool TRAccountsSettingItem::isAccountConfigured(int service) const
{
    static const std::map<int, QString> accountKeys = {
        {0, QStringLiteral("Tavrilen")}, {1, QStringLiteral("SFTP")},        {2, QStringLiteral("FTP")},
        {4, QStringLiteral("S3")},       {5, QStringLiteral("Dropbox")},     {6, QStringLiteral("Evernote")},
        {7, QStringLiteral("Yandex.Disk")}, {8, QStringLiteral("BoxCom")}, {9, QStringLiteral("CloudApp")},
    };
    const auto it = accountKeys.find(service);
    if (it == accountKeys.end())
        return false;
    std::lock_guard lock(m_keptMutex);
    // An absent key reads as an undefined value, so a missing account and an entry that is not an
    // object both answer false.
    return m_kept.value(it->second).isObject();
}

std::optional<QJsonValue> TRAccountsSettingItem::toJSONObject() const
{
    auto modelled = TRComplexSettingItem::toJSONObject();
    if (!modelled)
        return modelled;
    QJsonObject object = modelled->toObject();
    std::lock_guard lock(m_keptMutex);
    // A modelled entry wins over a kept one with the same key.
    for (auto it = m_kept.begin(); it != m_kept.end(); ++it)
        if (!object.contains(it.key()))
            object.insert(it.key(), it.value());
    return QJsonValue(object);
}

void TRAccountsSettingItem::fromJSONObject(const QJsonValue& value)
{
    TRComplexSettingItem::fromJSONObject(value);
    // Anything but an object leaves the entries kept from an earlier read in place.
    if (!value.isObject())
        return;
    QJsonObject kept = value.toObject();
    for (const auto& child : items())
        if (child)
            kept.remove(child->key());
    std::lock_guard lock(m_keptMutex);
    m_kept = kept;
}
