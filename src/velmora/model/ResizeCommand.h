#pragma once

#include "velmora/Size.h"
#include "velmora/model/ICommand.h"

namespace velmora {

// A new size of the result image; each direction sets the size and fits the view.
class ResizeCommand : public ICommand {
 public:
  ResizeCommand(const Size& before, const Size& after);
  // Also given the measures' scales before the resize, which undo puts back exactly: the size
  // alone gives them back only up to rounding once the frame has grown since they were set,
  // and the texts' pixel sizes and places follow the scales.
  ResizeCommand(const Size& before, const Size& after, float scale_x_before, float scale_y_before);

  ResultCode Undo(const CommandContext& context) override;
  ResultCode Redo(const CommandContext& context) override;

 private:
  ResultCode Apply(const CommandContext& context, const Size& size, bool exact_scales);

  Size before_;
  Size after_;
  bool has_scales_before_ = false;
  float scale_x_before_ = 1.0f;
  float scale_y_before_ = 1.0f;
};

}  // namespace velmora
