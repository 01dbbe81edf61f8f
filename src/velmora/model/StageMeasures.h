/*
 * Declares the holder of a frame rectangle and of one scale per axis. The commands holder and the
 * frame-change handler are not constructor arguments but come through their setters, so both
 * pointers are null at first. The handler is a raw pointer kept beside a weak reference to its
 * owner, so holding it here does not keep it alive.
 */
#pragma once

#include <memory>

#include "velmora/model/IStageMeasures.h"
#include "velmora/model/RenderConsiderable.h"

namespace velmora {

class StageMeasures : public IStageMeasures, public RenderConsiderable {
 public:
  // The frame starts as (0, 0)-(image width, image height) with both scales 1.
  explicit StageMeasures(const Size& image_size);

  void SetCommandsHolder(const std::shared_ptr<ICommandsHolder>& commands_holder) override;
  void SetFrameRectChangedHandler(IFrameRectChangedHandler* handler,
                                  const std::weak_ptr<void>& owner) override;
  float GetScaleX() const override;
  float GetScaleY() const override;
  Rect GetFrameRect() const override;
  void SetFrameRect(const Rect& rect, bool record) override;
  Size GetScaledSize() const override;
  ResultCode SetScaledSize(const Size& size) override;
  void SetScales(float scale_x, float scale_y) override;
  void SwapScalesClockwise() override;
  void SwapScalesCounterclockwise() override;

 private:
  Rect frame_rect_;
  float scale_x_ = 1.0f;
  float scale_y_ = 1.0f;
  std::shared_ptr<ICommandsHolder> commands_holder_;
  IFrameRectChangedHandler* frame_rect_changed_handler_ = nullptr;
  // Typed void so that an owner of any type can be watched; it expires with the last shared_ptr,
  // which the raw pointer above cannot show.
  std::weak_ptr<void> frame_rect_changed_handler_owner_;
};

}  // namespace velmora
