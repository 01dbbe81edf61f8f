#pragma once

#include "velmora/Point.h"

namespace velmora {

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
};

}  // namespace velmora
