#pragma once

#include <memory>
#include <string>

#include "velmora/ResultCode.h"

namespace velmora {

class CommandContext;
class ISceneElement;

// Puts a shape into the scene or takes it out, after leaving the editing state so that a
// selected shape is released first. The shared step of the add and remove commands; the
// owner names the command in the log. Answers 32 when a part is missing or the scene refuses
// (a shape to take out that it does not hold).
ResultCode SetShapePresence(const std::string& owner, const std::shared_ptr<ISceneElement>& element,
                            const CommandContext& context, bool present);

}  // namespace velmora
