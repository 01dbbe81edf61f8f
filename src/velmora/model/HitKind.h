#pragma once

namespace velmora {

// What the hit buffer can tell about an element; selects the id map a stage looks in.
// Ids are unique only within one hit kind.
namespace hit_kind {
constexpr int kNone = 0;  // never hit: background image, frames, caret
constexpr int kShape = 1;
constexpr int kMarker = 2;
constexpr int kSupplementary = 3;  // crop highlighter
}  // namespace hit_kind

}  // namespace velmora
