/*
 * Declares a command that adds only a pair of colours to its base class, which receives the
 * element and decides when the old or the new one is applied.
 */
#pragma once

#include "velmora/Color.h"
#include "velmora/model/PropertiesChangedCommandBase.h"

namespace velmora {

// The colour of a shape changed.
class ColorPropertyChangedCommand : public PropertiesChangedCommandBase {
 public:
  ColorPropertyChangedCommand(const std::shared_ptr<IHasProperties>& element,
                              const Color& old_value, const Color& new_value);

 protected:
  void ApplyOld(IHasProperties& element) override;
  void ApplyNew(IHasProperties& element) override;

 private:
  Color old_value_;
  Color new_value_;
};

}  // namespace velmora
