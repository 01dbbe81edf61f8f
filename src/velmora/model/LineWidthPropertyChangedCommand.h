#pragma once

#include "velmora/model/PropertiesChangedCommandBase.h"

namespace velmora {

// The line width of a shape changed (stage units, as GetLineWidth answers it).
class LineWidthPropertyChangedCommand : public PropertiesChangedCommandBase {
 public:
  LineWidthPropertyChangedCommand(const std::shared_ptr<IHasProperties>& element, float old_value,
                                  float new_value);

 protected:
  void ApplyOld(IHasProperties& element) override;
  void ApplyNew(IHasProperties& element) override;

 private:
  float old_value_;
  float new_value_;
};

}  // namespace velmora
