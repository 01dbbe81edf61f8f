/*
 * Sets up the image editor's remembered tool, drawing type, color, shadow, line width and
 * highlight as child items with first-use defaults. The two text choices are tied to the fixed
 * lists defined here.
 */
#include "settings/TRImageEditorSettingItem.h"

const QStringList& TRImageEditorSettingItem::primitives()
{
    static const QStringList list = {
        QStringLiteral("btnEditor_arrow"),  QStringLiteral("btnEditor_rect"),   QStringLiteral("btnEditor_line"),
        QStringLiteral("btnEditor_oval"),   QStringLiteral("btnEditor_pencil"), QStringLiteral("btnEditor_text"),
        QStringLiteral("btnEditor_bubble"), QStringLiteral("btnEditor_blur"),
    };
    return list;
}

const QStringList& TRImageEditorSettingItem::drawingTypes()
{
    static const QStringList list = {QStringLiteral("Solid"), QStringLiteral("Dashed")};
    return list;
}

// Both text defaults must stay members of the lists passed with them, since the accessors use the
// created items without a null check.
TRImageEditorSettingItem::TRImageEditorSettingItem(const QString& key)
    : TRComplexSettingItem(key)
    , m_primitive(
          TRStringEnumItem::create(QStringLiteral("Primitive"), QStringLiteral("btnEditor_arrow"), primitives()))
    , m_drawingType(TRStringEnumItem::create(QStringLiteral("Drawing Type"), QStringLiteral("Solid"), drawingTypes()))
    , m_color(std::make_shared<TRColorSettingItem>(QStringLiteral("Color"), QColor(255, 0, 0)))
    , m_shadow(std::make_shared<TRBooleanSettingItem>(QStringLiteral("Shadow"), true))
    , m_lineWidth(std::make_shared<TRDoubleSettingItem>(QStringLiteral("Line Width"), 6.0))
    , m_hightLight(std::make_shared<TRBooleanSettingItem>(QStringLiteral("hightLight"), true))
{
    // The base class gets the same shared objects the accessors use, so both sides see one set of
    // values.
    setItems({m_primitive, m_drawingType, m_color, m_shadow, m_lineWidth, m_hightLight});
    setIsNull(false);
}
