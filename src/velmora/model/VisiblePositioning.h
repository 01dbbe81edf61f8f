/*
 * Declares the positioning that maps the image into the window, combining the interface its users
 * call with the change mark the rendering reads. The private helpers derive sizes from measures_
 * and the zoom, and correct the offsets after a change.
 */
#pragma once

#include <memory>
#include <string>

#include "velmora/model/IVisiblePositioning.h"
#include "velmora/model/RenderConsiderable.h"

namespace velmora {

class IStageMeasures;

class VisiblePositioning : public IVisiblePositioning, public RenderConsiderable {
 public:
  // SetScale keeps the zoom within these two limits; Fit and ScaleOneToOne set it without them.
  static constexpr float kMinimumZoom = 0.1f;
  static constexpr float kMaximumZoom = 4.0f;

  VisiblePositioning(const Size& window_size, const std::shared_ptr<IStageMeasures>& measures);

  void OnFrameRectChanged(const Rect& previous, const Rect& current, float scale_x,
                          float scale_y) override;
  bool IsReady() const override;
  Size GetWindowSize() const override;
  ResultCode ResizeWindow(const Size& size) override;
  ResultCode Fit() override;
  ResultCode ScaleOneToOne(const ScreenPoint& centre) override;
  ResultCode SetScale(const ScreenPoint& centre, float relative) override;
  ResultCode SetBaseX(std::int32_t base_x) override;
  ResultCode SetBaseY(std::int32_t base_y) override;
  ResultCode SetImageScaleFactor(float factor) override;
  ResultCode SetBackingScaleFactor(float factor) override;
  ResultCode SetDisplayScaleFactor(float factor) override;
  Measures GetMeasures() const override;
  float GetDisplayScaleFactor() const override;
  std::shared_ptr<IConversions> CreateConversions() const override;
  ObserverList<IMeasuresChangedObserver>& GetMeasuresChangedObservers() override;

  float GetZoom() const { return zoom_; }
  float GetXOffset() const { return x_offset_; }
  float GetYOffset() const { return y_offset_; }
  float GetImageScaleFactor() const { return image_scale_factor_; }
  float GetBackingScaleFactor() const { return backing_scale_factor_; }

 private:
  Size GetScaledSize() const;
  // The image's size in view pixels at the current zoom.
  Size GetVisibleSize() const;
  // Keeps the image placed: no gap at one side while it overflows at the other, centred
  // along an axis where it is smaller than the window.
  void Constrain(bool round_offsets);
  void NotifyMeasuresChanged();
  std::string ZoomAndOffsetsText() const;

  Size window_size_;
  // May be null: IsReady then answers false and the image counts as having a default size.
  std::shared_ptr<IStageMeasures> measures_;
  // Window pixels per unit of the scaled image size. It is a divisor in SetScale and
  // ScaleOneToOne, so it must stay above zero.
  float zoom_ = 1.0f;
  // Where the image's near edge lies in the window: negative when part of it is hidden, positive
  // when there is a gap. Fractions are possible.
  float x_offset_ = 0.0f;
  float y_offset_ = 0.0f;
  // The zoom that counts as one to one, and the largest that Fit chooses.
  float image_scale_factor_ = 1.0f;
  float backing_scale_factor_ = 1.0f;
  float display_scale_factor_ = 1.0f;
  ObserverList<IMeasuresChangedObserver> measures_changed_observers_;
};

}  // namespace velmora
