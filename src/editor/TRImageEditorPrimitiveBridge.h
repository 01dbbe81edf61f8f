#pragma once

#include <QString>

#include <cstdint>
#include <optional>

// The editor's tool names as the bars and the settings keep them, and the engine's tool numbers.
namespace TRImageEditorPrimitiveBridge {

// The tool number of a name ("btnEditor_arrow" … "btnEditor_blur"); 0 (no tool) for any other.
std::uint32_t velmoraToolFromString(const QString& name);
// The name of a tool number 1 … 8; none for any other.
std::optional<QString> stringFromVelmoraTool(std::uint32_t tool);
inline QString stringForCrop()
{
    return QStringLiteral("btnEditor_crop");
}
inline QString stringForResize()
{
    return QStringLiteral("btnEditor_resize");
}

} // namespace TRImageEditorPrimitiveBridge
