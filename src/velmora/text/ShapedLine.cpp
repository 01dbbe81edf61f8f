/*
 * Works out a shaped line's width and its sorted caret stops once, in the constructor; the queries
 * only read them. Stepping in text order searches the stops, while moving on screen and hit
 * testing compare the caret x of each stop. Both of those rest on GetCaretX, which takes its edges
 * from FindCluster.
 */
#include "velmora/text/ShapedLine.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace velmora {

ShapedLine::ShapedLine(std::vector<ShapedGlyph> glyphs, std::int32_t length, bool right_to_left)
    : glyphs_(std::move(glyphs)), length_(std::max<std::int32_t>(length, 0)),
      right_to_left_(right_to_left) {
  stops_.clear();
  for (const ShapedGlyph& glyph : glyphs_) {
    width_ = std::max(width_, glyph.x + glyph.advance);
    // Out-of-range clusters give no stop, and neither does length_ itself, which is added below.
    if (glyph.cluster >= 0 && glyph.cluster < length_) stops_.push_back(glyph.cluster);
  }
  // Both ends are stops even without glyphs, so the list is never empty. Clusters 3, 0, 0 in a
  // line of length 4 end up as 0, 3, 4; the binary searches need this ascending order without
  // duplicates.
  stops_.push_back(0);
  stops_.push_back(length_);
  std::sort(stops_.begin(), stops_.end());
  stops_.erase(std::unique(stops_.begin(), stops_.end()), stops_.end());
}

bool ShapedLine::IsCaretStop(std::int32_t index) const {
  return std::binary_search(stops_.begin(), stops_.end(), index);
}

// The first stop strictly greater than index; from the end it stays at length_.
std::int32_t ShapedLine::NextStop(std::int32_t index) const {
  const auto it = std::upper_bound(stops_.begin(), stops_.end(), index);
  return it == stops_.end() ? length_ : *it;
}

std::int32_t ShapedLine::PreviousStop(std::int32_t index) const {
  const auto it = std::lower_bound(stops_.begin(), stops_.end(), index);
  return it == stops_.begin() ? 0 : *(it - 1);
}

// A cluster may own several glyphs, so the extent is the union of their pen ranges. The direction
// comes from the first one found; extent is left untouched when there is none.
bool ShapedLine::FindCluster(std::int32_t index, Extent& extent) const {
  bool found = false;
  for (const ShapedGlyph& glyph : glyphs_) {
    if (glyph.cluster != index) continue;
    const float left = glyph.x;
    const float right = glyph.x + glyph.advance;
    if (!found) {
      extent = Extent{left, right, glyph.right_to_left};
      found = true;
    } else {
      extent.left = std::min(extent.left, left);
      extent.right = std::max(extent.right, right);
    }
  }
  return found;
}

float ShapedLine::GetCaretX(std::int32_t index) const {
  if (glyphs_.empty()) return right_to_left_ ? width_ : 0.0f;
  Extent extent;
  // PreviousStop(index + 1) is the last stop at or before index, so an index inside a cluster gets
  // that cluster's leading edge: with stops 0, 3, 4, index 2 asks for PreviousStop(3), which is 0.
  if (index < length_ && FindCluster(PreviousStop(index + 1), extent)) {
    return extent.right_to_left ? extent.right : extent.left;
  }
  // The end: the trailing edge of the last cluster in text order.
  const std::int32_t last = PreviousStop(length_);
  if (FindCluster(last, extent)) return extent.right_to_left ? extent.left : extent.right;
  // No glyph carries the last stop, so the caret goes to the side where the paragraph ends.
  return right_to_left_ ? 0.0f : width_;
}

std::int32_t ShapedLine::MoveVisually(std::int32_t index, bool to_the_right) const {
  const float from = GetCaretX(index);
  std::int32_t best = index;
  float best_distance = 0.0f;
  for (const std::int32_t stop : stops_) {
    // Positive only for stops on the wanted side, so one comparison serves both directions.
    const float distance = (GetCaretX(stop) - from) * (to_the_right ? 1.0f : -1.0f);
    // Two stops at one place (where the direction changes) count as one.
    if (distance < 0.5f) continue;
    // best == index means no candidate yet; index's own stop has distance 0 and was skipped above.
    if (best == index || distance < best_distance) {
      best = stop;
      best_distance = distance;
    }
  }
  return best;
}

std::int32_t ShapedLine::GetIndexAt(float x) const {
  std::int32_t best = 0;
  // Negative marks that no stop has been measured yet, as real distances are zero or more.
  float best_distance = -1.0f;
  for (const std::int32_t stop : stops_) {
    const float distance = std::fabs(GetCaretX(stop) - x);
    if (best_distance < 0.0f || distance < best_distance) {
      best = stop;
      best_distance = distance;
    }
  }
  return best;
}

}  // namespace velmora
