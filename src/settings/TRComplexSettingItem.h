#pragma once

#include "settings/TRSettingItem.h"

#include <QJsonObject>

#include <memory>
#include <vector>

// A setting item made of child items: its JSON value is an object holding each non-null
// child's value under the child's key.
class TRComplexSettingItem : public TRSettingItem {
public:
    using Items = std::vector<std::shared_ptr<TRSettingItem>>;

    explicit TRComplexSettingItem(const QString& key = {});

    // The child list; reading and replacing it are atomic with respect to each other.
    Items items() const;
    void setItems(Items items);

    std::optional<QJsonValue> toJSONObject() const override;
    void fromJSONObject(const QJsonValue& value) override;

    // Puts the item in place of the child that has the same position as `old`.
    void replaceItem(const std::shared_ptr<TRSettingItem>& old, std::shared_ptr<TRSettingItem> replacement);

private:
    mutable std::mutex m_itemsMutex;
    Items m_items;
};
