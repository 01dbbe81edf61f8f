/*
 * Supplies the two directions of a colour change: each override writes a colour stored at
 * construction to the element it is given, without reading the colour the element has now.
 */
#include "velmora/model/ColorPropertyChangedCommand.h"

#include "velmora/model/IHasProperties.h"

namespace velmora {

ColorPropertyChangedCommand::ColorPropertyChangedCommand(
    const std::shared_ptr<IHasProperties>& element, const Color& old_value, const Color& new_value)
    : PropertiesChangedCommandBase(element), old_value_(old_value), new_value_(new_value) {}

void ColorPropertyChangedCommand::ApplyOld(IHasProperties& element) {
  element.SetColor(old_value_);
}

void ColorPropertyChangedCommand::ApplyNew(IHasProperties& element) {
  element.SetColor(new_value_);
}

}  // namespace velmora
