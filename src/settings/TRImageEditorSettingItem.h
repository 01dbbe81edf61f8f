/*
 * Gives typed access to the image editor's remembered drawing properties. Each getter and setter
 * passes straight through to one child item, which holds the value and applies its own checks. The
 * complex-item base class shares those children, so this class needs no JSON code of its own.
 */
#pragma once

#include "settings/TRBooleanSettingItem.h"
#include "settings/TRColorSettingItem.h"
#include "settings/TRComplexSettingItem.h"
#include "settings/TRDoubleSettingItem.h"
#include "settings/TRStringEnumItem.h"

// The image editor's last tool and drawing properties, kept from one session to the next.
class TRImageEditorSettingItem : public TRComplexSettingItem {
public:
    explicit TRImageEditorSettingItem(const QString& key);

    // Both lists are built on the first call and live until the program ends, so the references
    // may be kept.
    static const QStringList& primitives();
    static const QStringList& drawingTypes();

    QString primitive() const { return m_primitive->value(); }
    // An absent value is passed on as it is; the item decides what to do with it.
    void setPrimitive(const std::optional<QString>& value) { m_primitive->setValue(value); }
    QString drawingType() const { return m_drawingType->value(); }
    void setDrawingType(const std::optional<QString>& value) { m_drawingType->setValue(value); }
    QColor color() const { return m_color->value(); }
    void setColor(const QColor& value) { m_color->setValue(value); }
    bool shadow() const { return m_shadow->value(); }
    void setShadow(bool value) { m_shadow->setValue(value); }
    // Any width; the editor applies its own limits.
    double lineWidth() const { return m_lineWidth->value(); }
    void setLineWidth(double value) { m_lineWidth->setValue(value); }
    bool hightLight() const { return m_hightLight->value(); }
    void setHightLight(bool value) { m_hightLight->setValue(value); }

private:
    // The pointers are const because the base class holds the same objects: replacing one here
    // would split the accessors from it.
    const std::shared_ptr<TRStringEnumItem> m_primitive;
    const std::shared_ptr<TRStringEnumItem> m_drawingType;
    const std::shared_ptr<TRColorSettingItem> m_color;
    const std::shared_ptr<TRBooleanSettingItem> m_shadow;
    const std::shared_ptr<TRDoubleSettingItem> m_lineWidth;
    const std::shared_ptr<TRBooleanSettingItem> m_hightLight;
};
