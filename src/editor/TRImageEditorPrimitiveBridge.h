#pragma once

#include <QString>

#include <cstdint>
#include <optional>

// The engine's tool numbers and the names the tool buttons and the "btnEditorPrimitive"
// setting use for them; the drawn shapes' kinds and their analytics titles.
class TRImageEditorPrimitiveBridge {
public:
    // The tool of a button name; 0 (no tool) for any other name, crop and resize included.
    static std::uint32_t velmoraToolFromString(const QString& name);
    // The button name of a tool; none for 0 and unknown numbers.
    static std::optional<QString> stringFromVelmoraTool(std::uint32_t tool);
    // The analytics title of a drawn shape's kind; none for other kinds.
    static std::optional<QString> analyticsPrimTitleFromVelmoraVisual(std::uint32_t kind);
    static QString stringForCrop() { return QStringLiteral("btnEditor_crop"); }
    static QString stringForResize() { return QStringLiteral("btnEditor_resize"); }
};
