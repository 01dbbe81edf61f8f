/*
 * Holds the drawing on a back and a front stage and keeps the measures' frame rectangle in step
 * with it. BringToTop lifts a shape from the back stage to the front, and ClearFrontStage puts the
 * kept ones back. A recount in auto mode rebuilds the frame from the elements' bounds; otherwise
 * it starts from the current frame, or turns it after a rotation. Fresh z-orders come from one
 * rising counter, so each is higher than those it gave before.
 */
#include "velmora/model/Scene.h"

#include "velmora/Log.h"
#include "velmora/model/BackImage.h"
#include "velmora/model/Geometry.h"
#include "velmora/model/IConversions.h"
#include "velmora/model/ISceneElement.h"
#include "velmora/model/IStageMeasures.h"
#include "velmora/model/IVisiblePositioning.h"

namespace velmora {

Scene::Scene(const std::shared_ptr<IStageMeasures>& measures,
             const std::shared_ptr<IVisiblePositioning>& visible_positioning)
    : measures_(measures), visible_positioning_(visible_positioning) {
  // Both stages are given this scene's address and report to CheckRectChanged, which recounts the
  // frame.
  back_stage_.SetCheckRectCallback(this);
  front_stage_.SetCheckRectCallback(this);
}

bool Scene::IsReady() const {
  if (!measures_) {
    LogCritical("[Scene] stage_measures_ is nullptr");
    return false;
  }
  if (!visible_positioning_ || !visible_positioning_->IsReady()) {
    LogCritical("[Scene] visible_positioning is nullptr or not ready");
    return false;
  }
  return true;
}

bool Scene::IsBackStageChanged() const { return back_stage_.IsChanged(); }

void Scene::ResetBackStageChanged() { back_stage_.ResetChanged(); }

bool Scene::GetBackStageArrivals(std::vector<const ISceneElement*>& arrivals) const {
  return back_stage_.GetArrivals(arrivals);
}

std::unique_ptr<IStageIterator> Scene::CreateBackStageIterator() const {
  return back_stage_.CreateIterator();
}

std::unique_ptr<IStageIterator> Scene::CreateFrontStageIterator() const {
  return front_stage_.CreateIterator();
}

ResultCode Scene::RotateClockwise(const Point& centre) {
  // Checked before any element turns, so a missing part leaves the drawing as it was, and
  // measures_ can be used below without another check.
  if (!HasParts()) return result::kExpired;
  const Matrix4 matrix = Matrix4::MakeQuarterTurnClockwise(centre.x, centre.y);
  for (auto it = front_stage_.CreateIterator(); it && it->HasCurrent(); it->Next()) {
    it->GetCurrent()->RotateClockwise(matrix);
  }
  for (auto it = back_stage_.CreateIterator(); it && it->HasCurrent(); it->Next()) {
    it->GetCurrent()->RotateClockwise(matrix);
  }
  // Bounds from before the turn no longer hold. They must be dropped before RotationRecount, which
  // in auto mode asks the stages for their bounds.
  front_stage_.ForgetBounds();
  back_stage_.ForgetBounds();
  measures_->SwapScalesClockwise();
  RotationRecount(matrix);
  changed_ = true;
  return result::kDone;
}

// Takes the same steps in the same order as RotateClockwise, so a change to one belongs in the
// other too; undoing a turn relies on the pair.
ResultCode Scene::RotateCounterclockwise(const Point& centre) {
  if (!HasParts()) return result::kExpired;
  const Matrix4 matrix = Matrix4::MakeQuarterTurnCounterclockwise(centre.x, centre.y);
  for (auto it = front_stage_.CreateIterator(); it && it->HasCurrent(); it->Next()) {
    it->GetCurrent()->RotateCounterclockwise(matrix);
  }
  for (auto it = back_stage_.CreateIterator(); it && it->HasCurrent(); it->Next()) {
    it->GetCurrent()->RotateCounterclockwise(matrix);
  }
  front_stage_.ForgetBounds();
  back_stage_.ForgetBounds();
  measures_->SwapScalesCounterclockwise();
  RotationRecount(matrix);
  changed_ = true;
  return result::kDone;
}

bool Scene::SetBackgroundImage(const std::shared_ptr<BackImage>& back_image) {
  if (!back_image || !back_image->IsReady()) {
    LogCritical("[Scene::SetBackgroundImage] back_image is nullptr or not ready");
    return false;
  }
  // The background takes a fresh number in any case, whereas AddShape keeps one that the element
  // already has.
  back_image->SetZOrder(++z_counter_);
  back_stage_.Add(back_image, true);
  changed_ = true;
  return true;
}

void Scene::ClearFrontStage() {
  // Read first, because the stage is empty after Clear. If it was empty already, the recount is
  // skipped.
  const bool was_empty = front_stage_.IsEmpty();
  // Has to come before Clear, or the kept elements would be dropped with the rest.
  front_stage_.MoveKeptTo(back_stage_);
  front_stage_.Clear();
  if (!was_empty) Recount();
  changed_ = true;
}

bool Scene::AddShape(const std::shared_ptr<ISceneElement>& element) {
  if (!element) {
    LogCritical("[Scene] Trying to add nullptr scene_element");
    return false;
  }
  GiveZOrderIfMissing(*element);
  // Shapes lifted to the front stage return to the back stage before the new one joins them there.
  ClearFrontStage();
  back_stage_.Add(element, true);
  RecountForElement(*element);
  changed_ = true;
  return true;
}

bool Scene::AddToFrontStage(const std::shared_ptr<ISceneElement>& element) {
  if (!element) {
    LogCritical("[Scene] Trying to add nullptr scene_element");
    return false;
  }
  GiveZOrderIfMissing(*element);
  // The front stage is not cleared first, so elements can be added one after another, and no
  // recount is asked for here.
  front_stage_.Add(element, false);
  changed_ = true;
  return true;
}

bool Scene::RemoveShape(const std::shared_ptr<ISceneElement>& element) {
  if (!element) {
    LogCritical("[Scene::RemoveShape] Trying to remove nullptr scene_element");
    return false;
  }
  // A selected shape sits on the front stage: clearing it puts the shape back first.
  ClearFrontStage();
  if (!back_stage_.Remove(element)) {
    LogCritical("[Scene::RemoveShape] Shape not found");
    return false;
  }
  changed_ = true;
  Recount();
  return true;
}

bool Scene::BringToTop(const std::shared_ptr<ISceneElement>& element) {
  if (!element) {
    LogCritical("[Scene::BringToTop] Trying to bring to front nullptr");
    return false;
  }
  // Read while the element is still on the back stage; after Remove it would be the top of those
  // left. If the top is 7 and the element has 7, it keeps 7 as long as the front stage is empty.
  const std::uint32_t top = back_stage_.GetTopZOrder();
  // Looks on the back stage only, so an element that is already on the front stage gives false.
  if (!back_stage_.Remove(element)) {
    LogCritical("[Scene::BringToTop] The element was not removed");
    return false;
  }
  // The topmost element keeps its position unless something is already above it.
  if (element->GetZOrder() != top || !front_stage_.IsEmpty()) element->SetZOrder(++z_counter_);
  front_stage_.Add(element, true);
  changed_ = true;
  return true;
}

std::shared_ptr<ISceneElement> Scene::FindElement(int hit_kind, std::uint16_t id) const {
  // The front stage is searched first, so its element wins if both stages have a match.
  if (auto found = front_stage_.Find(hit_kind, id)) return found;
  return back_stage_.Find(hit_kind, id);
}

bool Scene::GetAutoRecountMode() const { return auto_recount_mode_; }

void Scene::SetAutoRecountMode(bool on) { auto_recount_mode_ = on; }

bool Scene::IsChanged() const {
  // The stages report changes of their elements; changed_ covers the scene's own, such as adding,
  // removing and turning. ResetChanged must clear all three, or the scene would go on reporting a
  // change.
  return front_stage_.IsRenderChanged() || back_stage_.IsRenderChanged() || changed_;
}

void Scene::ResetChanged() {
  front_stage_.ResetRenderChanged();
  back_stage_.ResetRenderChanged();
  changed_ = false;
}

void Scene::CheckRectChanged() { Recount(); }

bool Scene::HasParts() const { return measures_ && visible_positioning_; }

void Scene::GiveZOrderIfMissing(ISceneElement& element) {
  if (!element.HasZOrder()) element.SetZOrder(++z_counter_);
}

void Scene::Recount() {
  if (auto_recount_mode_) {
    AutoRecount();
  } else {
    ModifyRecount();
  }
}

void Scene::AutoRecount() {
  if (!HasParts()) return;
  auto conversions = visible_positioning_->CreateConversions();
  if (!conversions) return;
  Rect bounds;
  // With no bounds from the back stage the frame stays as it was, whatever the front stage holds.
  // A front stage without bounds is merely left out of the union.
  if (!back_stage_.UnionBounds(bounds, *conversions)) return;
  if (!front_stage_.IsEmpty()) {
    Rect front_bounds;
    if (front_stage_.UnionBounds(front_bounds, *conversions)) {
      ExtendRectFloored(bounds, front_bounds);
    }
  }
  LogInformation("[Scene] AutoRecountCheckRectChanged");
  measures_->SetFrameRect(bounds, false);
}

void Scene::ModifyRecount() {
  if (!HasParts()) return;
  auto conversions = visible_positioning_->CreateConversions();
  if (!conversions) return;
  LogInformation("[Scene] ModifyRecountCheckRectChanged");
  // Starts from the current frame, unlike AutoRecount, and passes the same rectangle through both
  // stages, so the front stage works on what the back stage has made of it.
  Rect frame = measures_->GetFrameRect();
  back_stage_.ExpandByNotifyingElements(frame, *conversions);
  front_stage_.ExpandByNotifyingElements(frame, *conversions);
  measures_->SetFrameRect(frame, true);
}

void Scene::RecountForElement(const ISceneElement& element) {
  if (auto_recount_mode_) {
    AutoRecount();
    return;
  }
  if (!HasParts()) return;
  auto conversions = visible_positioning_->CreateConversions();
  if (!conversions) return;
  LogInformation("[Scene] CheckRectChangedWithElement");
  Rect frame = measures_->GetFrameRect();
  // Only this element can extend the frame, so the others are not asked for their bounds. An
  // element that is not bound leaves it as it is.
  if (element.IsBound()) ExtendRectFloored(frame, element.GetBounds(*conversions));
  measures_->SetFrameRect(frame, true);
}

void Scene::RotationRecount(const Matrix4& matrix) {
  if (auto_recount_mode_) {
    AutoRecount();
    return;
  }
  if (!HasParts()) return;
  LogInformation("[Scene] RotateRecountCheckRectChanged");
  // Outside auto mode the frame turns by the same matrix as the elements instead of being rebuilt
  // from them, so space left around the shapes is kept: a 400 by 200 frame becomes 200 by 400.
  measures_->SetFrameRect(TransformRect(measures_->GetFrameRect(), matrix), false);
}

}  // namespace velmora
