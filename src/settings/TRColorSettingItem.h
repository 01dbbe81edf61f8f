#pragma once

#include "settings/TRSettingItem.h"

#include <QColor>

// An opaque colour, written as six upper-case hexadecimal digits (red, green, blue) by the
// colour helper, which also reads them back.
class TRColorSettingItem : public TRSettingItem {
public:
    TRColorSettingItem(const QString& key, const QColor& value);

    QColor value() const;
    void setValue(const QColor& value);

    std::optional<QJsonValue> toJSONObject() const override;
    // A string of at least six characters, read as three hexadecimal pairs; a pair that does
    // not read counts as 0. Alpha is never stored: the colour comes back opaque.
    void fromJSONObject(const QJsonValue& value) override;

    // The colour a stored text names, read by the colour helper (TRColor); none for a text
    // shorter than six characters.
    static std::optional<QColor> colorFromRGBString(const QString& text);

private:
    mutable std::mutex m_mutex;
    QColor m_value;
};
