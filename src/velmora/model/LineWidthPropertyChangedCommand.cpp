/*
 * Stores two line widths and writes one of them with SetLineWidth; the base class is given the
 * element and passes it back to ApplyOld or ApplyNew.
 */
#include "velmora/model/LineWidthPropertyChangedCommand.h"

#include "velmora/model/IHasProperties.h"

namespace velmora {

LineWidthPropertyChangedCommand::LineWidthPropertyChangedCommand(
    const std::shared_ptr<IHasProperties>& element, float old_value, float new_value)
    : PropertiesChangedCommandBase(element), old_value_(old_value), new_value_(new_value) {}

void LineWidthPropertyChangedCommand::ApplyOld(IHasProperties& element) {
  element.SetLineWidth(old_value_);
}

void LineWidthPropertyChangedCommand::ApplyNew(IHasProperties& element) {
  element.SetLineWidth(new_value_);
}

}  // namespace velmora
