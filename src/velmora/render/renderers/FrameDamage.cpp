/*
 * Finds the pixels to redraw by comparing where elements were in the last drawn frame with where
 * they are now. Make measures the stages and plans the layers in order, back damage flowing into
 * the front and front damage into the hits. Its measurements wait in the next_ fields until Drawn
 * turns them into the baseline, so Drawn must follow the Make whose plan was carried out. Wherever
 * a change cannot be pinned to boxes, the layer stays marked for a whole redraw.
 */
#include "velmora/render/renderers/FrameDamage.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include "velmora/model/IBound.h"
#include "velmora/model/IConversions.h"
#include "velmora/model/IPaintArea.h"
#include "velmora/model/IRenderable.h"
#include "velmora/model/IScene.h"
#include "velmora/model/ISceneElement.h"
#include "velmora/model/IStageIterator.h"

namespace velmora {

void PixelBox::Add(const PixelBox& other) {
  // Empty boxes are kept out of the union, as their coordinates would stretch it: adding [10, 20)
  // to a default box would otherwise give [0, 20).
  if (other.IsEmpty()) return;
  if (IsEmpty()) {
    *this = other;
    return;
  }
  x0 = std::min(x0, other.x0);
  y0 = std::min(y0, other.y0);
  x1 = std::max(x1, other.x1);
  y1 = std::max(y1, other.y1);
}

bool PixelBox::Overlaps(const PixelBox& other) const {
  // The comparisons are strict because the upper edges are exclusive: [0, 10) and [10, 20) touch
  // but share no pixel.
  return !IsEmpty() && !other.IsEmpty() && x0 < other.x1 && other.x0 < x1 && y0 < other.y1 &&
         other.y0 < y1;
}

bool PixelBox::Contains(const PixelBox& other) const {
  return other.IsEmpty() ||
         (x0 <= other.x0 && y0 <= other.y0 && other.x1 <= x1 && other.y1 <= y1);
}

PixelBox PixelBox::Intersected(const PixelBox& other) const {
  PixelBox box{std::max(x0, other.x0), std::max(y0, other.y0), std::min(x1, other.x1),
               std::min(y1, other.y1)};
  // Boxes that lie apart give crossed edges, such as x0 = 20 and x1 = 10; returning the zero box
  // makes all such results compare equal.
  if (box.IsEmpty()) return PixelBox{};
  return box;
}

bool FrameDamage::ElementBox(IRenderable& element, const IConversions& conversions,
                             PixelBox& box) {
  Rect bounds;
  float reach = 0.0f;
  if (const auto* bound = dynamic_cast<const IBound*>(&element); bound && bound->IsBound()) {
    bounds = bound->GetBounds(conversions);
  } else if (const auto* area = dynamic_cast<const IPaintArea*>(&element)) {
    bounds = area->GetPaintRect(conversions, reach);
  } else {
    return false;
  }
  // Added rather than assigned, so that a reach set along with the paint area still counts.
  if (element.NeedsBackground()) reach += static_cast<float>(kBlurReach);
  const Size window = conversions.GetWindowSize();
  float left = 0;
  float right = 0;
  float bottom = 0;
  float top = 0;
  bool first = true;
  // All four corners are converted and their extremes taken, so the box holds even if the
  // conversion flips or turns an axis.
  for (const Point& corner : {bounds.min, bounds.max, Point{bounds.min.x, bounds.max.y},
                              Point{bounds.max.x, bounds.min.y}}) {
    const ScreenPoint view = conversions.StagePointToView(corner);
    const auto x = static_cast<float>(view.x);
    const auto y = static_cast<float>(view.y);
    left = first ? x : std::min(left, x);
    right = first ? x : std::max(right, x);
    bottom = first ? y : std::min(bottom, y);
    top = first ? y : std::max(top, y);
    first = false;
  }
  // Bounds that are not numbers say nothing about where the element paints.
  if (!std::isfinite(left) || !std::isfinite(right) || !std::isfinite(bottom) ||
      !std::isfinite(top)) {
    return false;
  }
  // Anti-aliased edges and the whole-pixel rounding of the view lie a little outside the
  // bounds; the shadow lies one image pixel (at the zoom) below.
  const float margin = reach + 4.0f + 2.0f * std::ceil(std::max(1.0f, conversions.GetScale()));
  // Clamping happens while the value is still a float, because converting one outside GLint's
  // range is undefined.
  const auto clamp_x = [&](float v) {
    return static_cast<GLint>(std::clamp(v, 0.0f, static_cast<float>(window.GetWidth())));
  };
  const auto clamp_y = [&](float v) {
    return static_cast<GLint>(std::clamp(v, 0.0f, static_cast<float>(window.GetHeight())));
  };
  // Low edges round down and high edges up, so rounding never trims the box. Without reach, the
  // margin is 4 + 2 x 1 = 6 pixels at zoom 1 and 4 + 2 x 3 = 10 at zoom 2.5.
  box.x0 = clamp_x(std::floor(left - margin));
  box.y0 = clamp_y(std::floor(bottom - margin));
  box.x1 = clamp_x(std::ceil(right + margin));
  box.y1 = clamp_y(std::ceil(top + margin));
  // An element wholly outside the window still counts as boxed: its edges clamp to the same value,
  // and the empty box adds no damage.
  return true;
}

// Records keep the stage's order, which BackDamage relies on to notice reordering. A null iterator
// gives an empty list.
std::vector<FrameDamage::Record> FrameDamage::Measure(std::unique_ptr<IStageIterator> stage,
                                                      const IConversions& conversions) {
  std::vector<Record> records;
  for (; stage && stage->HasCurrent(); stage->Next()) {
    ISceneElement* element = stage->GetCurrent();
    if (element == nullptr) continue;
    Record record;
    record.element = element;
    record.boxed = ElementBox(*element, conversions, record.box);
    record.needs_background = element->NeedsBackground();
    records.push_back(record);
  }
  return records;
}

FrameDamage::Plan FrameDamage::Make(const IScene& scene, const IConversions& conversions,
                                    bool back_valid, bool front_valid, bool hits_valid,
                                    bool whole) {
  // A plan starts with every layer whole; the steps below clear a flag only once a partial redraw
  // is known to be enough.
  Plan plan;
  next_view_ = conversions.GetValues();
  const bool same_view = known_ && next_view_ == view_;
  const bool everything = whole || !same_view;
  back_measured_ = false;
  if (everything || !back_valid) {
    // A layer drawn whole is measured as well, since the next frame needs its boxes to compare
    // with.
    next_back_ = Measure(scene.CreateBackStageIterator(), conversions);
    back_measured_ = true;
  } else if (!scene.IsBackStageChanged()) {
    // Nothing is measured here, and back_measured_ stays false so that Drawn keeps the old
    // records.
    plan.whole_back = false;
  } else {
    next_back_ = Measure(scene.CreateBackStageIterator(), conversions);
    back_measured_ = true;
    plan.whole_back = !BackDamage(scene, next_back_, plan.back);
  }
  next_front_ = Measure(scene.CreateFrontStageIterator(), conversions);
  const auto all_boxed = [](const std::vector<Record>& records) {
    return std::all_of(records.begin(), records.end(),
                       [](const Record& record) { return record.boxed; });
  };
  // Both the old and the new front elements need boxes: the old ones to erase where they were, the
  // new ones to draw where they are.
  if (!everything && !plan.whole_back && front_valid && all_boxed(front_) &&
      all_boxed(next_front_)) {
    plan.whole_front = false;
    plan.front = plan.back;
    for (const Record& record : front_) plan.front.Add(record.box);
    for (const Record& record : next_front_) plan.front.Add(record.box);
  }
  if (!plan.whole_front && hits_valid && !hits_whole_pending_) {
    plan.whole_hits = false;
    // Damage left by frames that drew no hits is added to this frame's, or the hit layer would
    // stay outdated there.
    plan.hits = hits_pending_;
    plan.hits.Add(plan.front);
  }
  planned_ = plan;
  return plan;
}

bool FrameDamage::BackDamage(const IScene& scene, const std::vector<Record>& now,
                             PixelBox& damage) const {
  std::vector<const ISceneElement*> arrivals;
  if (!scene.GetBackStageArrivals(arrivals)) return false;
  const std::unordered_set<const ISceneElement*> arrived(arrivals.begin(), arrivals.end());
  std::unordered_map<const ISceneElement*, std::size_t> before;
  before.reserve(back_.size());
  // The old pointers serve only as map keys and are never followed, as an element of the last
  // frame may no longer exist.
  for (std::size_t i = 0; i < back_.size(); ++i) before.emplace(back_[i].element, i);
  std::vector<bool> kept(back_.size(), false);
  bool ordered = false;
  std::size_t last = 0;
  for (const Record& record : now) {
    const auto found = before.find(record.element);
    const Record* old = found != before.end() ? &back_[found->second] : nullptr;
    if (old != nullptr) kept[found->second] = true;
    const bool moved = old != nullptr && (old->boxed != record.boxed || !(old->box == record.box));
    // An element found in the old records can still be an arrival, for instance one taken out and
    // put back, so being known is not enough to skip it.
    if (old == nullptr || arrived.count(record.element) != 0 || moved) {
      // Where it is now and where it was: what lay under it there shows again.
      if (!record.boxed || (old != nullptr && !old->boxed)) return false;
      damage.Add(record.box);
      if (old != nullptr) damage.Add(old->box);
      continue;
    }
    // The elements that stayed keep their order, or everything above a change is in doubt.
    if (ordered && found->second < last) return false;
    // With A, B, C before, finding B then A gives indices 1 and 0 and forces a whole redraw; A
    // then C gives 0 and 2 and passes.
    last = found->second;
    ordered = true;
  }
  for (std::size_t i = 0; i < back_.size(); ++i) {
    // What is left unmarked has gone from the stage, and its last box shows what lay beneath.
    if (kept[i]) continue;
    if (!back_[i].boxed) return false;
    damage.Add(back_[i].box);
  }
  // A blur over the damage reads it: it is drawn again whole, with all it reads.
  for (bool grown = true; grown;) {
    grown = false;
    // Growing for one blur can reach another already passed over, so passes repeat until one adds
    // nothing. With damage [0, 10) and blurs [25, 50) and [5, 30) in that order, the first pass
    // gives [0, 30), the second [0, 50). A blur once added is contained, so the loop ends.
    for (const Record& record : now) {
      if (record.needs_background && record.box.Overlaps(damage) &&
          !damage.Contains(record.box)) {
        damage.Add(record.box);
        grown = true;
      }
    }
  }
  return true;
}

void FrameDamage::Drawn(bool hits_drawn) {
  known_ = true;
  view_ = next_view_;
  // When Make skipped measuring the back stage, next_back_ is empty and must not replace records
  // that still hold.
  if (back_measured_) back_ = std::move(next_back_);
  front_ = std::move(next_front_);
  next_back_.clear();
  next_front_.clear();
  back_measured_ = false;
  if (hits_drawn) {
    hits_whole_pending_ = false;
    hits_pending_ = PixelBox{};
  } else {
    hits_whole_pending_ = planned_.whole_hits;
    // Assigned, not added: the plan already included the earlier pending pixels.
    hits_pending_ = planned_.hits;
  }
}

void FrameDamage::Forget() {
  // Without a known view, the next Make treats the view as changed and leaves every layer whole.
  known_ = false;
  back_.clear();
  front_.clear();
  hits_whole_pending_ = true;
  hits_pending_ = PixelBox{};
}

}  // namespace velmora
