#include "velmora/model/StageMeasures.h"

#include <new>
#include <utility>

#include "velmora/Log.h"
#include "velmora/LogText.h"
#include "velmora/model/FrameRectChangedCommand.h"
#include "velmora/model/ICommandsHolder.h"
#include "velmora/model/IFrameRectChangedHandler.h"

namespace velmora {

namespace {
// A size times its own scale (31 / 7 * 7) can land a rounding error below the whole number it
// stands for; truncating that would lose a pixel, so the product is first raised by more than
// such an error (a few float steps) before it is cut to whole pixels.
std::uint32_t StageMeasuresWholePixels(float length) {
  if (!(length > 0.0f)) return 0;
  return static_cast<std::uint32_t>(length * (1.0f + 1e-6f));
}
}  // namespace

StageMeasures::StageMeasures(const Size& image_size)
    : frame_rect_(0.0f, 0.0f, static_cast<float>(image_size.GetWidth()),
                  static_cast<float>(image_size.GetHeight())) {}

void StageMeasures::SetCommandsHolder(const std::shared_ptr<ICommandsHolder>& commands_holder) {
  commands_holder_ = commands_holder;
}

void StageMeasures::SetFrameRectChangedHandler(IFrameRectChangedHandler* handler,
                                               const std::weak_ptr<void>& owner) {
  frame_rect_changed_handler_ = handler;
  frame_rect_changed_handler_owner_ = owner;
}

float StageMeasures::GetScaleX() const { return scale_x_; }

float StageMeasures::GetScaleY() const { return scale_y_; }

Rect StageMeasures::GetFrameRect() const { return frame_rect_; }

void StageMeasures::SetFrameRect(const Rect& rect, bool record) {
  if (rect == frame_rect_) return;
  if (record) {
    // Every recorded change is a step of the history already, so an undo or redo never needs
    // one: a change it caused could not be recorded and would outlast the step (a crop grown
    // back by undoing the removal of a shape outside it).
    if (commands_holder_ && commands_holder_->IsUndoingOrRedoing()) {
      LogInformation("[StageMeasures] The frame rect is kept during undo/redo");
      return;
    }
    if (commands_holder_) {
      std::shared_ptr<ICommand> command(new (std::nothrow)
                                            FrameRectChangedCommand(frame_rect_, rect));
      commands_holder_->AddCommand(command);
    } else {
      LogCritical("[StageMeasures] commands_holder_ is nullptr but we need to add the command");
    }
  }
  const Rect previous = frame_rect_;
  frame_rect_ = rect;
  LogInformation("[StageMeasures] Changing the frame rect. Previous: " + RectToLogText(previous) +
                 ". New: " + RectToLogText(rect));
  if (auto owner = frame_rect_changed_handler_owner_.lock()) {
    if (frame_rect_changed_handler_ != nullptr) {
      frame_rect_changed_handler_->OnFrameRectChanged(previous, rect, scale_x_, scale_y_);
    }
  }
  MarkChanged();
}

Size StageMeasures::GetScaledSize() const {
  return Size(StageMeasuresWholePixels(frame_rect_.Width() * scale_x_),
              StageMeasuresWholePixels(frame_rect_.Height() * scale_y_));
}

ResultCode StageMeasures::SetScaledSize(const Size& size) {
  const float frame_width = frame_rect_.Width();
  const float frame_height = frame_rect_.Height();
  if (size.IsEmpty() || !(frame_width > 0.0f) || !(frame_height > 0.0f)) {
    LogCritical("[StageMeasures] Can't scale to an empty size");
    return result::kBadArgument;
  }
  scale_x_ = static_cast<float>(size.GetWidth()) / frame_width;
  scale_y_ = static_cast<float>(size.GetHeight()) / frame_height;
  MarkChanged();
  return result::kDone;
}

void StageMeasures::SetScales(float scale_x, float scale_y) {
  if (!(scale_x > 0.0f) || !(scale_y > 0.0f)) {
    LogCritical("[StageMeasures] Can't set a scale that is not positive");
    return;
  }
  scale_x_ = scale_x;
  scale_y_ = scale_y;
  MarkChanged();
}

void StageMeasures::SwapScalesClockwise() { std::swap(scale_x_, scale_y_); }

void StageMeasures::SwapScalesCounterclockwise() { std::swap(scale_x_, scale_y_); }

}  // namespace velmora
