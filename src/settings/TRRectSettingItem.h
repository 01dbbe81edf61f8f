#pragma once

#include "settings/TRSettingItem.h"

#include <QRectF>

// A rectangle (origin and size), written as {"origin": {"x", "y"}, "size": {"width", "height"}}.
class TRRectSettingItem : public TRSettingItem {
public:
    // Null, holding the zero rectangle.
    explicit TRRectSettingItem(const QString& key);
    TRRectSettingItem(const QString& key, const QRectF& value);

    // The zero rectangle while the item is null.
    QRectF value() const;
    void setValue(const QRectF& value);

    std::optional<QJsonValue> toJSONObject() const override;
    // Each number is cut toward zero to a 32-bit whole number; a missing one counts as 0.
    void fromJSONObject(const QJsonValue& value) override;

private:
    mutable std::mutex m_mutex;
    QRectF m_value;
};
