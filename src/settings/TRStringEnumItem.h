#pragma once

#include "settings/TRSettingItem.h"

#include <QStringList>

#include <memory>

// A string that must be one of a fixed list.
class TRStringEnumItem : public TRSettingItem {
public:
    // None when the default is not in the list.
    static std::shared_ptr<TRStringEnumItem> create(const QString& key, const QString& value,
                                                    const QStringList& valueList);

    QString value() const;
    // Refuses an absent or unlisted value with a console line; the previous value stays.
    void setValue(const std::optional<QString>& value);
    const QStringList& valueList() const { return m_valueList; }

    std::optional<QJsonValue> toJSONObject() const override;
    void fromJSONObject(const QJsonValue& value) override;

    TRStringEnumItem(const QString& key, const QString& value, const QStringList& valueList);

private:
    const QStringList m_valueList;
    mutable std::mutex m_mutex;
    QString m_value;
};
