#include "settings/TRSettingItem.h"

TRSettingItem::TRSettingItem(const QString& key)
    : m_key(key)
{
}

TRSettingItem::~TRSettingItem() = default;

QString TRSettingItem::key() const
{
    std::lock_guard lock(m_keyMutex);
    return m_key;
}

void TRSettingItem::replaceKey(const QString& key)
{
    std::lock_guard lock(m_keyMutex);
    m_key = key;
}
