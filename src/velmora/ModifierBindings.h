#pragma once

#include "velmora/ModifierMask.h"
#include "velmora/ModifierTrigger.h"

namespace velmora {

// Which modifiers change what a gesture does, grouped per tool. The host builds the bindings
// (normally with the defaults) and hands them to the editor factory; shapes and states ask the
// triggers with the modifiers currently held.
struct ArrowModifiers {
  ModifierTrigger first{modifier::kShift};     // not asked: arrows snap through the linear trigger
  ModifierTrigger second{modifier::kCommand};  // head at the start point
  bool operator==(const ArrowModifiers&) const = default;
};

struct RectangleModifiers {
  ModifierTrigger first{modifier::kShift};    // square
  ModifierTrigger second{modifier::kOption};  // darken the image around it
  ModifierTrigger third{modifier::kCommand};  // filled; wins over second
  bool operator==(const RectangleModifiers&) const = default;
};

struct LinearShapeModifiers {
  ModifierTrigger first{modifier::kShift};  // snap the moving end to multiples of 45 degrees
  bool operator==(const LinearShapeModifiers&) const = default;
};

struct OvalModifiers {
  ModifierTrigger first{modifier::kShift};     // circle
  ModifierTrigger second{modifier::kCommand};  // filled
  bool operator==(const OvalModifiers&) const = default;
};

struct BrushModifiers {
  ModifierTrigger first{modifier::kCommand};  // highlighter: double width, reduced opacity
  bool operator==(const BrushModifiers&) const = default;
};

struct BlurModifiers {
  ModifierTrigger first{modifier::kShift};  // square
  bool operator==(const BlurModifiers&) const = default;
};

struct SelectionModifiers {
  ModifierTrigger first{modifier::kCommand};   // add to the selection
  ModifierTrigger second{modifier::kCommand};  // arrow keys move by 5 view pixels
  bool operator==(const SelectionModifiers&) const = default;
};

struct TextModifiers {
  ModifierTrigger first{modifier::kShift};  // Enter ends the editing instead of breaking the line
  bool operator==(const TextModifiers&) const = default;
};

struct ModifierBindings {
  ArrowModifiers arrow;
  RectangleModifiers rectangle;
  LinearShapeModifiers linear_shape;
  OvalModifiers oval;
  BrushModifiers brush;
  BlurModifiers blur;
  SelectionModifiers selection;
  TextModifiers text;
  bool operator==(const ModifierBindings&) const = default;
};

}  // namespace velmora
