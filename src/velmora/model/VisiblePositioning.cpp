/*
 * Keeps the place of the image in the window as a zoom and two offsets, the offsets being where
 * the image's near edges lie in window pixels. Most changes follow one path: check the arguments,
 * set the zoom or offsets, let Constrain correct them, tell the measures observers, then mark the
 * object changed for rendering. The image size is not stored but read through measures_ each time,
 * so the visible size follows both that object and the zoom. GetMeasures turns the state into
 * scroll positions, and CreateConversions hands the same state to a conversions object.
 */
#include "velmora/model/VisiblePositioning.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>

#include "velmora/Log.h"
#include "velmora/LogText.h"
#include "velmora/model/Conversions.h"
#include "velmora/model/IStageMeasures.h"

namespace velmora {

VisiblePositioning::VisiblePositioning(const Size& window_size,
                                       const std::shared_ptr<IStageMeasures>& measures)
    : window_size_(window_size), measures_(measures) {}

// When the frame's near edge moves, the offset moves by the same distance in window pixels. With
// scale 1 and zoom 2, an edge going from 0 to -50 shifts the offset by -100; a point at 0 now lies
// 50 units into the frame, 100 pixels, and so stays where it was. Constrain takes the new size
// from measures_, not from the rectangle passed here.
void VisiblePositioning::OnFrameRectChanged(const Rect& previous, const Rect& current,
                                            float scale_x, float scale_y) {
  // The content stays where it was on the screen.
  x_offset_ += (current.min.x - previous.min.x) * scale_x * zoom_;
  y_offset_ += (current.min.y - previous.min.y) * scale_y * zoom_;
  Constrain(true);
  NotifyMeasuresChanged();
  MarkChanged();
}

bool VisiblePositioning::IsReady() const {
  if (!measures_) {
    LogCritical("[VisiblePositioning] stage_measures is nullptr");
    return false;
  }
  return true;
}

Size VisiblePositioning::GetWindowSize() const { return window_size_; }

ResultCode VisiblePositioning::ResizeWindow(const Size& size) {
  if (size.IsEmpty()) {
    LogCritical("[VisiblePositioning] Empty window size passed");
    return result::kBadArgument;
  }
  LogInformation("[VisiblePositioning] Rezize window. New size: (" +
                 std::to_string(size.GetWidth()) + ", " + std::to_string(size.GetHeight()) + ")");
  // The sizes are unsigned, so the difference is taken in 64 bits: shrinking from 800 to 600 must
  // give -200 and not wrap. It has to be taken before window_size_ is replaced.
  const float grown_x =
      static_cast<float>(static_cast<std::int64_t>(size.GetWidth()) - window_size_.GetWidth());
  const float grown_y =
      static_cast<float>(static_cast<std::int64_t>(size.GetHeight()) - window_size_.GetHeight());
  window_size_ = size;
  // Half of the growth goes to each side, which keeps the window's centre on the same content:
  // from 800 to 1000 the offset gains 100.
  x_offset_ += grown_x * 0.5f;
  y_offset_ += grown_y * 0.5f;
  Constrain(true);
  NotifyMeasuresChanged();
  MarkChanged();
  return result::kDone;
}

// Shows the whole image, centred, at no more than the image scale factor. Needs a window and an
// image that both have a size.
ResultCode VisiblePositioning::Fit() {
  if (window_size_.IsEmpty()) return result::kExpired;
  const Size scaled = GetScaledSize();
  // An image without size would make the zoom a division by zero.
  if (scaled.IsEmpty()) {
    LogCritical("[VisiblePositioning] Can't fit an image of empty size");
    return result::kBadArgument;
  }
  const float window_width = static_cast<float>(window_size_.GetWidth());
  const float window_height = static_cast<float>(window_size_.GetHeight());
  const float scaled_width = static_cast<float>(scaled.GetWidth());
  const float scaled_height = static_cast<float>(scaled.GetHeight());
  const float f = image_scale_factor_;
  // The scaled size is truncated first, so an overflow of less than a pixel still counts as
  // fitting: 1000.6 fits a window of 1000.
  if (window_size_.GetWidth() < static_cast<std::uint32_t>(std::trunc(scaled_width * f)) ||
      window_size_.GetHeight() < static_cast<std::uint32_t>(std::trunc(scaled_height * f))) {
    // The tighter axis decides. A 1600 by 900 image in an 800 by 600 window gives 0.5 and 0.67, so
    // the zoom is 0.5. The range that SetScale keeps is not applied: a width of 16000 in 800 gives
    // 0.05.
    zoom_ = std::min(window_width / scaled_width, window_height / scaled_height);
  } else {
    zoom_ = f;
  }
  // Read after zoom_ is set, since the visible size depends on it. The whole-number halving gives
  // whole offsets: 1600 by 900 at 0.5 is 800 by 450, so in 800 by 600 the offsets are 0 and 75.
  const Size visible = GetVisibleSize();
  x_offset_ = static_cast<float>(
      (static_cast<std::int64_t>(window_size_.GetWidth()) - visible.GetWidth()) / 2);
  y_offset_ = static_cast<float>(
      (static_cast<std::int64_t>(window_size_.GetHeight()) - visible.GetHeight()) / 2);
  LogInformation("[VisiblePositioning] Fit. " + ZoomAndOffsetsText());
  NotifyMeasuresChanged();
  MarkChanged();
  return result::kDone;
}

ResultCode VisiblePositioning::ScaleOneToOne(const ScreenPoint& centre) {
  const float f = image_scale_factor_;
  // The relative change minus one, taken while zoom_ is still the old one. The point under centre
  // keeps its place: going from zoom 2 to 1 with offset -100 and centre 300, e is -0.5 and the
  // offset becomes 100, so content point 200 stays at 300. Constrain may still shift the result.
  const float e = f / zoom_ - 1.0f;
  x_offset_ = std::trunc(x_offset_ - (static_cast<float>(centre.x) - x_offset_) * e);
  y_offset_ = std::trunc(y_offset_ - (static_cast<float>(centre.y) - y_offset_) * e);
  zoom_ = f;
  Constrain(false);
  LogInformation("[VisiblePositioning] Scale 1. Center: (" + std::to_string(centre.x) + ", " +
                 std::to_string(centre.y) + "). " + ZoomAndOffsetsText());
  NotifyMeasuresChanged();
  MarkChanged();
  return result::kDone;
}

ResultCode VisiblePositioning::SetScale(const ScreenPoint& centre, float relative) {
  // Written as a negation so that a NaN is refused along with zero and negative values.
  if (!(relative > 0.0f)) return result::kBadArgument;
  ResultCode code = result::kDone;
  float zoom = zoom_ * relative;
  float applied = relative;
  if (zoom < kMinimumZoom || zoom > kMaximumZoom) {
    zoom = zoom < kMinimumZoom ? kMinimumZoom : kMaximumZoom;
    // The offsets must follow the zoom really reached, not the one asked for. At zoom 3 a request
    // for 2 is cut from 6 to 4, so 1.33 is applied; at the limit already, it is 1 and the offsets
    // stay. kLimited therefore reports a change that was cut, not one that was refused.
    applied = zoom / zoom_;
    code = result::kLimited;
  }
  x_offset_ = x_offset_ - (static_cast<float>(centre.x) - x_offset_) * (applied - 1.0f);
  y_offset_ = y_offset_ - (static_cast<float>(centre.y) - y_offset_) * (applied - 1.0f);
  zoom_ = zoom;
  Constrain(false);
  LogInformation("[VisiblePositioning] Set scale. Center: (" + std::to_string(centre.x) + ",  " +
                 std::to_string(centre.y) + "). Relative scale: " + FloatToLogText(applied) + ". " +
                 ZoomAndOffsetsText());
  NotifyMeasuresChanged();
  MarkChanged();
  return code;
}

// Takes the value GetMeasures reports as x: a base of 120 puts the offset at -120. Constrain has
// the last word, so an image narrower than the window ends up centred whatever the base.
ResultCode VisiblePositioning::SetBaseX(std::int32_t base_x) {
  x_offset_ = -static_cast<float>(base_x);
  Constrain(false);
  LogInformation("[VisiblePositioning] Set base X: " + std::to_string(base_x) + ". " +
                 ZoomAndOffsetsText());
  NotifyMeasuresChanged();
  MarkChanged();
  return result::kDone;
}

ResultCode VisiblePositioning::SetBaseY(std::int32_t base_y) {
  const Size visible = GetVisibleSize();
  // Solves the y formula of GetMeasures for the offset. Base 0 with a window of 600 and a visible
  // height of 900 gives -300, which puts the image's far edge on the window's.
  y_offset_ = static_cast<float>(static_cast<std::int64_t>(base_y) + window_size_.GetHeight() -
                                 static_cast<std::int64_t>(visible.GetHeight()));
  LogInformation("[VisiblePositioning] Set base Y: " + std::to_string(base_y) + ". " +
                 ZoomAndOffsetsText());
  Constrain(false);
  NotifyMeasuresChanged();
  MarkChanged();
  return result::kDone;
}

ResultCode VisiblePositioning::SetImageScaleFactor(float factor) {
  // A factor that is not positive is refused before it is stored: kept, it would make every
  // later change answer 17 and leave the zoom stuck.
  if (!(image_scale_factor_ > 0.0f) || !(factor > 0.0f)) return result::kBadArgument;
  // A factor that is practically the same returns early, without notifying observers or marking a
  // change.
  if (std::fabs(factor - image_scale_factor_) < 1e-6f) return result::kDone;
  const float old_factor = image_scale_factor_;
  image_scale_factor_ = factor;
  const ScreenPoint centre{static_cast<std::int32_t>(window_size_.GetWidth() / 2),
                           static_cast<std::int32_t>(window_size_.GetHeight() / 2)};
  // Scaling by the ratio keeps the zoom in proportion to the factor: from 1 to 2 it doubles, about
  // the window's centre. The new factor stays stored even when the zoom is cut to its range and
  // the answer is kLimited.
  return SetScale(centre, factor / old_factor);
}

// GetMeasures doesn't use this factor, so the change is marked for rendering but no measures
// observer is told.
ResultCode VisiblePositioning::SetBackingScaleFactor(float factor) {
  if (factor <= 0.1f) return result::kBadArgument;
  backing_scale_factor_ = factor;
  MarkChanged();
  return result::kDone;
}

// Only stored: nothing is marked or notified, and the value reaches conversions when they are next
// created.
ResultCode VisiblePositioning::SetDisplayScaleFactor(float factor) {
  if (factor <= 0.1f) return result::kBadArgument;
  display_scale_factor_ = factor;
  return result::kDone;
}

// Both positions count hidden pixels, x before the near edge and y past the far one. With a window
// of 800 by 600, an image of 1600 by 900 and offsets -300 and -100, x is 300 and y is 200. They
// turn negative when the image is smaller and centred.
Measures VisiblePositioning::GetMeasures() const {
  const Size visible = GetVisibleSize();
  Measures measures;
  measures.x = -static_cast<std::int32_t>(std::round(x_offset_));
  measures.y = static_cast<std::int32_t>(static_cast<std::int64_t>(visible.GetHeight()) +
                                         static_cast<std::int64_t>(std::round(y_offset_)) -
                                         static_cast<std::int64_t>(window_size_.GetHeight()));
  measures.horizontal_scroll = window_size_.GetWidth() < visible.GetWidth() ? 1 : 0;
  measures.vertical_scroll = window_size_.GetHeight() < visible.GetHeight() ? 1 : 0;
  measures.content_size = visible;
  measures.window_size = window_size_;
  return measures;
}

float VisiblePositioning::GetDisplayScaleFactor() const { return display_scale_factor_; }

// Uses the state of this moment, so later changes call for a new object. Without measures the
// frame and scales keep their defaults; a failed allocation gives an empty pointer.
std::shared_ptr<IConversions> VisiblePositioning::CreateConversions() const {
  Conversions::Values values;
  if (measures_) {
    values.frame_rect = measures_->GetFrameRect();
    values.scale_x = measures_->GetScaleX();
    values.scale_y = measures_->GetScaleY();
  }
  values.window_size = window_size_;
  values.zoom = zoom_;
  values.x_offset = x_offset_;
  values.y_offset = y_offset_;
  values.backing_scale_factor = backing_scale_factor_;
  values.display_scale_factor = display_scale_factor_;
  return std::shared_ptr<IConversions>(new (std::nothrow) Conversions(values));
}

ObserverList<IMeasuresChangedObserver>& VisiblePositioning::GetMeasuresChangedObservers() {
  return measures_changed_observers_;
}

Size VisiblePositioning::GetScaledSize() const {
  return measures_ ? measures_->GetScaledSize() : Size();
}

Size VisiblePositioning::GetVisibleSize() const {
  const Size scaled = GetScaledSize();
  // Rounded to whole pixels, so 333 at zoom 0.5 counts as 167. Placement and scroll flags both
  // rely on this rounded size.
  const float width = std::round(static_cast<float>(scaled.GetWidth()) * zoom_);
  const float height = std::round(static_cast<float>(scaled.GetHeight()) * zoom_);
  return Size(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height));
}

// Works in two passes, and needs zoom_ and window_size_ to be up to date. The first moves the
// image against an edge when it leaves a gap on one side while the other is covered. A gap that
// remains means the image is smaller than the window, and the second pass centres it.
void VisiblePositioning::Constrain(bool round_offsets) {
  const float window_width = static_cast<float>(window_size_.GetWidth());
  const float window_height = static_cast<float>(window_size_.GetHeight());
  const Size visible = GetVisibleSize();
  const float visible_width = static_cast<float>(visible.GetWidth());
  const float visible_height = static_cast<float>(visible.GetHeight());

  // The gap past the far edge, negative on overflow. With a window of 800, an image of 1000 and
  // offset -300 it is 100; the offset becomes -200 and the far edge meets the window's.
  const float free_x = window_width - (std::round(x_offset_) + visible_width);
  if (free_x <= 0.0f && x_offset_ > 0.0f) {
    x_offset_ = 0.0f;
  } else if (x_offset_ <= 0.0f && free_x > 0.0f) {
    x_offset_ += free_x;
  }

  const float rounded_y = std::round(y_offset_);
  const float free_y = window_height - (rounded_y + visible_height);
  if (free_y <= 0.0f && rounded_y > 0.0f) {
    // Takes away only the whole part, so 3.4 becomes 0.4. The tests on this axis use the rounded
    // offset, so the fraction left over isn't taken for a gap.
    y_offset_ -= rounded_y;
  } else if (rounded_y <= 0.0f && free_y > 0.0f) {
    y_offset_ += free_y;
  }

  if (x_offset_ > 0.0f || window_width - (std::round(x_offset_) + visible_width) > 0.0f) {
    // An image of 500 in a window of 800 at offset 0 is first pushed to 300 and then centred here
    // at 150. An odd difference gives a half pixel.
    x_offset_ = static_cast<float>(static_cast<std::int64_t>(window_size_.GetWidth()) -
                                   static_cast<std::int64_t>(visible.GetWidth())) *
                0.5f;
  }
  if (std::round(y_offset_) > 0.0f ||
      window_height - (std::round(y_offset_) + visible_height) > 0.0f) {
    y_offset_ = static_cast<float>(static_cast<std::int64_t>(window_size_.GetHeight()) -
                                   static_cast<std::int64_t>(visible.GetHeight())) *
                0.5f;
  }

  // The scaling and base setters keep the fraction; cutting it on each of many small zoom steps
  // would add up to a visible drift.
  if (round_offsets) {
    x_offset_ = std::trunc(x_offset_);
    y_offset_ = std::trunc(y_offset_);
  }
}

void VisiblePositioning::NotifyMeasuresChanged() {
  // Callers do this after the offsets are final, so an observer that asks for the measures gets
  // the corrected placement.
  measures_changed_observers_.Notify(
      [](IMeasuresChangedObserver& observer) { observer.OnMeasuresChanged(); });
}

std::string VisiblePositioning::ZoomAndOffsetsText() const {
  return "Absolute scale: " + FloatToLogText(zoom_) + ", x_offset: " + FloatToLogText(x_offset_) +
         ", y_offset: " + FloatToLogText(y_offset_);
}

}  // namespace velmora
