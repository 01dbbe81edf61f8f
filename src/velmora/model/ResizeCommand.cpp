#include "velmora/model/ResizeCommand.h"

#include "velmora/Log.h"
#include "velmora/model/CommandContext.h"
#include "velmora/model/IStageMeasures.h"
#include "velmora/model/IVisiblePositioning.h"

namespace velmora {

ResizeCommand::ResizeCommand(const Size& before, const Size& after)
    : before_(before), after_(after) {}

ResultCode ResizeCommand::Undo(const CommandContext& context) { return Apply(context, before_); }

ResultCode ResizeCommand::Redo(const CommandContext& context) { return Apply(context, after_); }

ResultCode ResizeCommand::Apply(const CommandContext& context, const Size& size) {
  auto measures = context.GetMeasures();
  if (!measures) {
    LogCritical("[ResizeCommand] stage_measures is nullptr");
    return result::kExpired;
  }
  const ResultCode scaled = measures->SetScaledSize(size);
  if (scaled != result::kDone) return scaled;
  auto visible_positioning = context.GetVisiblePositioning();
  if (!visible_positioning) {
    LogCritical("[ResizeCommand] visible_positioning is nullptr");
    return result::kExpired;
  }
  return visible_positioning->Fit();
}

}  // namespace velmora
