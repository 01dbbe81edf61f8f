#pragma once

#include "velmora/model/IInputReceiver.h"

namespace velmora {

// For elements that are not created by dragging.
class NotInputReceiver : public virtual IInputReceiver {
 public:
  void Begin(const Point&, const IKeyboardInputBlock&) override {}
  void Drag(const Point&, const IKeyboardInputBlock&) override {}
  void End(const Point&, const IKeyboardInputBlock&) override {}
  void ModifiersChanged(const IKeyboardInputBlock&) override {}
  bool IsDegenerate(const IConversions&) const override { return false; }
};

}  // namespace velmora
