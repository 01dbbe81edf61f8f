/*
 * Swaps the image frame between two stored rectangles through the measures object taken from the
 * context on each call.
 */
#include "velmora/model/FrameRectChangedCommand.h"

#include "velmora/model/CommandContext.h"
#include "velmora/model/IStageMeasures.h"

namespace velmora {

FrameRectChangedCommand::FrameRectChangedCommand(const Rect& previous, const Rect& current)
    : previous_(previous), current_(current) {}

ResultCode FrameRectChangedCommand::Undo(const CommandContext& context) {
  auto measures = context.GetMeasures();
  // Without measures the frame stays untouched and the caller gets kExpired.
  if (!measures) return result::kExpired;
  measures->SetFrameRect(previous_, false);
  return result::kDone;
}

ResultCode FrameRectChangedCommand::Redo(const CommandContext& context) {
  auto measures = context.GetMeasures();
  if (!measures) return result::kExpired;
  // False keeps this replay from being recorded as another step.
  measures->SetFrameRect(current_, false);
  return result::kDone;
}

}  // namespace velmora
