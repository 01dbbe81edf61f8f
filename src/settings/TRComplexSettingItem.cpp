/*
 * Combines child items into one JSON object and hands the members of such an object back to the
 * children by key. Children may be groups themselves, so both directions recurse through the tree.
 * The list is guarded by a mutex, but writing and restoring work on a copy of it, so no lock is
 * held while a child runs.
 */
#include "settings/TRComplexSettingItem.h"

#include "foundation/TRLogManager.h"
#include "settings/TRSettingsLoadReport.h"
#include "settings/TRSettingsLog.h"

#include <algorithm>
#include <typeinfo>

TRComplexSettingItem::TRComplexSettingItem(const QString& key)
    : TRSettingItem(key)
{
}

TRComplexSettingItem::Items TRComplexSettingItem::items() const
{
    // The copy shares the items, not their values: a change to a child is seen through it, a later
    // change to the list is not.
    std::lock_guard lock(m_itemsMutex);
    return m_items;
}

void TRComplexSettingItem::setItems(Items items)
{
    std::lock_guard lock(m_itemsMutex);
    m_items = std::move(items);
}

void TRComplexSettingItem::replaceItem(const std::shared_ptr<TRSettingItem>& old,
                                       std::shared_ptr<TRSettingItem> replacement)
{
    std::lock_guard lock(m_itemsMutex);
    // Compares pointers, not keys. If the old item is not in the list, the replacement is added at
    // the end.
    auto it = std::find(m_items.begin(), m_items.end(), old);
    if (it != m_items.end())
        *it = std::move(replacement);
    else
        m_items.push_back(std::move(replacement));
}

std::optional<QJsonValue> TRComplexSettingItem::toJSONObject() const
{
    // Reached only when a null group is asked directly, since a parent skips its null children
    // below.
    if (isNull()) {
        const QString message = QStringLiteral("Settings Error: someone trying to flush setting with isNull = True");
        TRSettingsLog::console(message);
        TRLogManager::instance().addActivity(message, TR_LOG_ORIGIN);
        return std::nullopt;
    }
    QJsonObject object;
    for (const auto& child : items()) {
        if (!child) {
            TRLogManager::instance().addActivity(
                QStringLiteral("Settings Error! Setting for key %1 contains nil settings").arg(key()), TR_LOG_ORIGIN);
            continue;
        }
        if (child->isNull())
            continue;
        const std::optional<QJsonValue> value = child->toJSONObject();
        // For example, a TRDoubleSettingItem holding NaN gives no value; it is logged and left
        // out, and the other children are still written.
        if (!value) {
            TRLogManager::instance().addActivity(
                QStringLiteral("Settings Error! Cannot serialize setting %1 for key %2 in setting %3")
                    .arg(QString::fromUtf8(typeid(*child).name()), child->key(), key()),
                TR_LOG_ORIGIN);
            continue;
        }
        if (child->key().isEmpty())
            continue;
        object.insert(child->key(), *value); // a later child of the same key wins
    }
    return QJsonValue(object);
}

void TRComplexSettingItem::fromJSONObject(const QJsonValue& value)
{
    // Cleared before the shape is checked, so even a refused value makes this group one that gets
    // written, with its children's current values.
    setIsNull(false);
    if (!value.isObject()) {
        TRSettingsLoadReport::refused(key(), value, QStringLiteral("a group of values belongs there"));
        return;
    }
    // Must live until the end of the method, so that refusals by the children fall within this
    // group's scope.
    const TRSettingsLoadReport::Scope scope(key());
    const QJsonObject object = value.toObject();
    const Items children = items();
    // Driven by the keys in the JSON: a child whose key is absent keeps its value, and a key
    // without a child is ignored.
    for (auto it = object.begin(); it != object.end(); ++it) {
        const QString jsonKey = it.key();
        // The first child with the key gets the value; null entries are skipped.
        auto child = std::find_if(children.begin(), children.end(),
                                  [&](const auto& item) { return item && item->key() == jsonKey; });
        // An export of a keychain-backed item writes its user name as "access_key_id".
        if (child == children.end() && jsonKey == QLatin1String("access_key_id") && children.size() == 1
            && children.front() && children.front()->key() == QLatin1String("User Name"))
            child = children.begin();
        if (child != children.end())
            (*child)->fromJSONObject(it.value());
    }
}
