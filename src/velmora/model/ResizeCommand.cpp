/*
 * Undo and redo of a resize take one path: set the scaled size on the measures, put exact scales
 * back if asked, then fit the view. A size that is refused ends the path with its own result code,
 * before the scales or the view are touched.
 */
#include "velmora/model/ResizeCommand.h"

#include "velmora/Log.h"
#include "velmora/model/CommandContext.h"
#include "velmora/model/IStageMeasures.h"
#include "velmora/model/IVisiblePositioning.h"

namespace velmora {

ResizeCommand::ResizeCommand(const Size& before, const Size& after)
    : before_(before), after_(after) {}

ResizeCommand::ResizeCommand(const Size& before, const Size& after, float scale_x_before,
                             float scale_y_before)
    : before_(before),
      after_(after),
      has_scales_before_(true),
      scale_x_before_(scale_x_before),
      scale_y_before_(scale_y_before) {}

ResultCode ResizeCommand::Undo(const CommandContext& context) {
  return Apply(context, before_, has_scales_before_);
}

ResultCode ResizeCommand::Redo(const CommandContext& context) {
  // The saved scales belong to the size before the resize, so redo goes by the size alone.
  return Apply(context, after_, false);
}

ResultCode ResizeCommand::Apply(const CommandContext& context, const Size& size,
                                bool exact_scales) {
  auto measures = context.GetMeasures();
  if (!measures) {
    LogCritical("[ResizeCommand] stage_measures is nullptr");
    return result::kExpired;
  }
  const ResultCode scaled = measures->SetScaledSize(size);
  if (scaled != result::kDone) return scaled;
  // Has to follow SetScaledSize, so that the saved scales have the last word over those that come
  // from the size.
  if (exact_scales) measures->SetScales(scale_x_before_, scale_y_before_);
  auto visible_positioning = context.GetVisiblePositioning();
  if (!visible_positioning) {
    LogCritical("[ResizeCommand] visible_positioning is nullptr");
    return result::kExpired;
  }
  return visible_positioning->Fit();
}

}  // namespace velmora
