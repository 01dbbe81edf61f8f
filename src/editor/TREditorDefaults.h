#pragma once

#include "velmora/EditorProperties.h"

#include <cstdint>

class TRSettingsManager;

// What a new engine starts with, from the editor's settings: colour, line width, shadow and
// tool, and whether the brush pointer wears the current colour.
struct TREditorDefaults {
    velmora::EditorProperties properties;
    std::uint32_t tool = 1;
    bool highlightPointer = false;

    static TREditorDefaults fromSettings(const TRSettingsManager& settings);
};
