#include "editor/TRImageEditorColorBridge.h"

velmora::Color TRImageEditorColorBridge::velmoraColorFromColor(const QColor& color)
{
    const QColor rgb = color.toRgb();
    return velmora::Color(static_cast<float>(rgb.redF()), static_cast<float>(rgb.greenF()),
                          static_cast<float>(rgb.blueF()), static_cast<float>(rgb.alphaF()));
}

QColor TRImageEditorColorBridge::colorFromVelmoraColor(const velmora::Color& color)
{
    return QColor::fromRgbF(color.GetRed(), color.GetGreen(), color.GetBlue(), color.GetAlpha());
}
