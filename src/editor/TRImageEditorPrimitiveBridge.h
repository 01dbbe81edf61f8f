#pragma once

#include "velmora/Velmora.h"

#include <QString>

#include <cstdint>
#include <optional>

// The engine's tools and the names the tool buttons and the "btnEditorPrimitive"
// setting use for them; the drawn shapes' kinds and their analytics titles.
class TRImageEditorPrimitiveBridge {
public:
    // The tool of a button name; no tool for any other name, crop and resize included.
    static velmora::Tool velmoraToolFromString(const QString& name);
    // The button name of a tool; none for no tool and values outside Tool.
    static std::optional<QString> stringFromVelmoraTool(velmora::Tool tool);
    // The analytics title of a drawn shape's kind; none for other kinds.
    static std::optional<QString> analyticsPrimTitleFromVelmoraVisual(std::uint32_t kind);
    static QString stringForCrop() { return QStringLiteral("btnEditor_crop"); }
    static QString stringForResize() { return QStringLiteral("btnEditor_resize"); }
};
