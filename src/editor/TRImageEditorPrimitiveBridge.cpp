#include "editor/TRImageEditorPrimitiveBridge.h"

#include <array>

namespace {

// By tool, Tool::kArrow (1) to Tool::kBlur (8).
constexpr std::array<const char*, 8> toolNames
    = {"btnEditor_arrow",  "btnEditor_rect", "btnEditor_line",   "btnEditor_oval",
       "btnEditor_pencil", "btnEditor_text", "btnEditor_bubble", "btnEditor_blur"};
// By shape kind 100 to 108.
constexpr std::array<const char*, 9> analyticsTitles
    = {"Arrow", "Rect", "Line", "Oval", "Pen", "Text", "Bubble", "Blur", "Picture"};

} // namespace

velmora::Tool TRImageEditorPrimitiveBridge::velmoraToolFromString(const QString& name)
{
    for (std::size_t i = 0; i < toolNames.size(); ++i)
        if (name == QLatin1String(toolNames[i]))
            return static_cast<velmora::Tool>(i + 1);
    return velmora::Tool::kNone;
}

std::optional<QString> TRImageEditorPrimitiveBridge::stringFromVelmoraTool(velmora::Tool tool)
{
    const auto number = static_cast<std::uint32_t>(tool);
    if (number < 1 || number > toolNames.size())
        return std::nullopt;
    return QString::fromLatin1(toolNames[number - 1]);
}

std::optional<QString> TRImageEditorPrimitiveBridge::analyticsPrimTitleFromVelmoraVisual(std::uint32_t kind)
{
    if (kind < 100 || kind >= 100 + analyticsTitles.size())
        return std::nullopt;
    return QString::fromLatin1(analyticsTitles[kind - 100]);
}
