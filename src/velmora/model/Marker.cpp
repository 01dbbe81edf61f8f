/*
 * Turns pointer drags into calls on the element a marker belongs to, through two operations given
 * at construction: one reads the marker's point, the other moves it. A drag does not write
 * position_ directly: DragTo asks the element to change, and HandleNeedRefreshMarkers later reads
 * the resulting point back. Grab has to come before DragTo, because it stores the offset that
 * DragTo adds and tells the element that a marker move begins; Release or CancelDrag closes that
 * move. BeginMove, Move, EndMove and CancelMove take the same path with no modifiers held.
 */
#include "velmora/model/Marker.h"

#include <algorithm>
#include <cmath>

#include "velmora/Log.h"
#include "velmora/editing/IKeyboardInputBlock.h"
#include "velmora/model/HitKind.h"
#include "velmora/model/IConversions.h"
#include "velmora/render/IMarkerRenderer.h"

namespace velmora {

namespace {

// What a marker moved as a whole sees: no modifier held, the default bindings.
class MarkerNoModifiers : public IKeyboardInputBlock {
 public:
  ResultCode SetModifiers(std::uint32_t) override { return result::kIgnored; }
  std::uint32_t GetModifiers() const override { return 0; }
  const ModifierBindings& GetBindings() const override { return bindings_; }

 private:
  ModifierBindings bindings_;
};

}  // namespace

Marker::Marker(std::uint16_t id, int visual_kind, const std::shared_ptr<IMarkerRenderer>& renderer,
               const std::shared_ptr<IManipulable>& manipulable_target,
               const std::shared_ptr<ISceneElement>& element_target, MarkerSetter move_operation,
               MarkerGetter position_operation)
    : renderer_(renderer),
      id_(id),
      visual_kind_(visual_kind),
      manipulable_target_(manipulable_target),
      element_target_(element_target),
      move_operation_(move_operation),
      position_operation_(position_operation) {
  // Gives the marker its place before the first refresh; without a target or a getter position_
  // keeps its default value.
  if (manipulable_target && position_operation_) {
    position_ = ((*manipulable_target).*position_operation_)();
  }
}

bool Marker::IsReady() const { return renderer_ != nullptr; }

Rect Marker::GetPaintRect(const IConversions& conversions, float& margin_pixels) const {
  // The rectangle returned below is a single point, so this margin alone makes room for the
  // picture: 32 pixels at a scale of 1 or less, 64 at a scale of 2.
  margin_pixels = 32.0f * std::max(1.0f, conversions.GetBackingScaleFactor());
  return Rect(position_, position_);
}

void Marker::Render(const IConversions& conversions) {
  if (renderer_) renderer_->Render(position_, conversions);
}

void Marker::RenderForHit(const IConversions& conversions) {
  if (renderer_) renderer_->RenderHit(GetHitKind(), GetId(), GetSubId(), position_, conversions);
}

bool Marker::HasTarget() const { return !element_target_.expired(); }

bool Marker::HasManipulableTarget() const { return !manipulable_target_.expired(); }

std::shared_ptr<ISceneElement> Marker::GetTarget() const { return element_target_.lock(); }

std::shared_ptr<IManipulable> Marker::GetManipulableTarget() const {
  return manipulable_target_.lock();
}

int Marker::GetHitKind() const { return hit_kind::kMarker; }

void Marker::BeginMove(const Point& point) { Grab(point); }

void Marker::Move(const Point& point) {
  static const MarkerNoModifiers kNoModifiers;
  DragTo(point, kNoModifiers);
}

void Marker::EndMove() { Release(); }

void Marker::CancelMove() { CancelDrag(); }

void Marker::MoveBy(const Point&) {
  LogCritical("[Marker::ApplyMove] This command is not applicable to markers");
}

void Marker::Grab(const Point& point) {
  // Keeps the point from jumping to the pointer. A marker at (10, 10) grabbed at (12, 9) stores
  // (-2, 1), so a drag to (20, 20) asks the element for (18, 21).
  grab_offset_ = Point(position_.x - point.x, position_.y - point.y);
  if (auto target = manipulable_target_.lock()) target->BeginMarkerMove();
}

void Marker::DragTo(const Point& point, const IKeyboardInputBlock& keyboard) {
  auto target = manipulable_target_.lock();
  if (!target || !move_operation_) return;
  ((*target).*move_operation_)(Point(point.x + grab_offset_.x, point.y + grab_offset_.y),
                               keyboard);
}

void Marker::Release() {
  if (auto target = manipulable_target_.lock()) target->EndMarkerMove();
}

void Marker::CancelDrag() {
  if (auto target = manipulable_target_.lock()) target->CancelMarkerMove();
}

void Marker::HandleNeedRefreshMarkers() {
  auto target = manipulable_target_.lock();
  if (!target || !position_operation_) return;
  // The point is replaced before the notification, so a redraw it leads to uses the new one.
  position_ = ((*target).*position_operation_)();
  NotifyChangedForRender();
}

}  // namespace velmora
