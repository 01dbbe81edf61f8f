#pragma once

#include "velmora/Point.h"

namespace velmora {

class IConversions;
class IKeyboardInputBlock;

// The creation-by-drag input of a new shape, in stage points. The keyboard block tells which
// modifier bindings match; a modifier change during the drag arrives as ModifiersChanged.
class IInputReceiver {
 public:
  virtual ~IInputReceiver() = default;
  virtual void Begin(const Point& point, const IKeyboardInputBlock& keyboard) = 0;
  virtual void Drag(const Point& point, const IKeyboardInputBlock& keyboard) = 0;
  virtual void End(const Point& point, const IKeyboardInputBlock& keyboard) = 0;
  virtual void ModifiersChanged(const IKeyboardInputBlock& keyboard) = 0;
  // Asked after End: true when the drag left a shape that would be neither drawn nor hit at
  // these conversions (an arrow too short for its outline, a blur without area, a pencil
  // stroke without length). Such a shape could never be selected or deleted, so the creation
  // discards it instead of adding it to the document.
  virtual bool IsDegenerate(const IConversions& conversions) const = 0;
};

}  // namespace velmora
