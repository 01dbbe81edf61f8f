/*
 * Applies one of two stored shadow flags to the element it is given; the base class receives the
 * shared pointer to that element.
 */
#include "velmora/model/HasShadowPropertyChangedCommand.h"

#include "velmora/model/IHasProperties.h"

namespace velmora {

HasShadowPropertyChangedCommand::HasShadowPropertyChangedCommand(
    const std::shared_ptr<IHasProperties>& element, bool old_value, bool new_value)
    : PropertiesChangedCommandBase(element), old_value_(old_value), new_value_(new_value) {}

void HasShadowPropertyChangedCommand::ApplyOld(IHasProperties& element) {
  // Sets a stored value instead of toggling, so repeating the call asks for the same state.
  element.SetShadow(old_value_);
}

void HasShadowPropertyChangedCommand::ApplyNew(IHasProperties& element) {
  element.SetShadow(new_value_);
}

}  // namespace velmora
