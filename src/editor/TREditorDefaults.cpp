#include "editor/TREditorDefaults.h"

#include "editor/TRImageEditorColorBridge.h"
#include "editor/TRImageEditorPrimitiveBridge.h"
#include "settings/TRSettingsManager.h"

#include <algorithm>
#include <cmath>

TREditorDefaults TREditorDefaults::fromSettings(const TRSettingsManager& settings)
{
    TREditorDefaults defaults;
    defaults.properties.color = TRImageEditorColorBridge::velmoraColorFromColor(settings.btnEditorColor());
    // The stored width is a double: truncated, and kept in 16 bits before the engine evens it out.
    const double width = settings.sldrEditorWidth();
    const double truncated = std::isfinite(width) ? std::clamp(std::trunc(width), 0.0, 65535.0) : 0.0;
    defaults.properties.line_width = velmora::LineWidth(static_cast<std::uint16_t>(truncated));
    defaults.properties.shadow = settings.btnEditorShadow();
    defaults.tool = TRImageEditorPrimitiveBridge::velmoraToolFromString(settings.btnEditorPrimitive());
    defaults.highlightPointer = settings.btnEditorHighLight();
    return defaults;
}
