/*
 * Declares a property change that carries just a before and an after flag, leaving the element to
 * its base class and supplying the two apply steps.
 */
#pragma once

#include "velmora/model/PropertiesChangedCommandBase.h"

namespace velmora {

// The shadow of a shape was switched.
class HasShadowPropertyChangedCommand : public PropertiesChangedCommandBase {
 public:
  HasShadowPropertyChangedCommand(const std::shared_ptr<IHasProperties>& element, bool old_value,
                                  bool new_value);

 protected:
  void ApplyOld(IHasProperties& element) override;
  void ApplyNew(IHasProperties& element) override;

 private:
  bool old_value_;
  bool new_value_;
};

}  // namespace velmora
