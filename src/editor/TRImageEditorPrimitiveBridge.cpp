#include "editor/TRImageEditorPrimitiveBridge.h"

#include <array>

namespace {

// Index i names tool i + 1.
const std::array<const char*, 8> names = {"btnEditor_arrow",  "btnEditor_rect", "btnEditor_line",   "btnEditor_oval",
                                          "btnEditor_pencil", "btnEditor_text", "btnEditor_bubble", "btnEditor_blur"};

} // namespace

namespace TRImageEditorPrimitiveBridge {

std::uint32_t velmoraToolFromString(const QString& name)
{
    for (std::size_t i = 0; i < names.size(); ++i)
        if (name == QLatin1String(names[i]))
            return static_cast<std::uint32_t>(i + 1);
    return 0;
}

std::optional<QString> stringFromVelmoraTool(std::uint32_t tool)
{
    if (tool < 1 || tool > names.size())
        return std::nullopt;
    return QString::fromLatin1(names[tool - 1]);
}

} // namespace TRImageEditorPrimitiveBridge
