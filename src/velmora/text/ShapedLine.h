#pragma once

#include <cstdint>
#include <vector>

#include "velmora/text/ShapedGlyph.h"

namespace velmora {

// A shaped line of length characters: its glyphs in visual order and where a caret may stand.
// The caret stands only at cluster boundaries, so it never lands between a base letter and its
// marks nor inside a conjunct or ligature. Caret index i sits at the leading edge of the cluster
// that starts at i (left for left-to-right glyphs, right for right-to-left ones); the end of the
// text sits at the trailing edge of the last cluster.
class ShapedLine {
 public:
  ShapedLine() = default;
  ShapedLine(std::vector<ShapedGlyph> glyphs, std::int32_t length, bool right_to_left);

  const std::vector<ShapedGlyph>& GetGlyphs() const { return glyphs_; }
  std::int32_t GetLength() const { return length_; }
  // The paragraph's direction (from its first strong character).
  bool IsRightToLeft() const { return right_to_left_; }
  float GetWidth() const { return width_; }
  // Ascending text indices: every cluster start and the end.
  const std::vector<std::int32_t>& GetCaretStops() const { return stops_; }
  bool IsCaretStop(std::int32_t index) const;
  // The caret's stop after (before) index in text order: what Delete (Backspace) removes up to.
  std::int32_t NextStop(std::int32_t index) const;
  std::int32_t PreviousStop(std::int32_t index) const;
  float GetCaretX(std::int32_t index) const;
  // The stop nearest to the caret on its right (left) side on screen, as desktop text fields
  // move with the arrow keys in mixed-direction text; index itself when there is none.
  std::int32_t MoveVisually(std::int32_t index, bool to_the_right) const;
  // The stop whose caret x is nearest to x; ties keep the earlier index.
  std::int32_t GetIndexAt(float x) const;

 private:
  struct Extent {
    float left = 0.0f;
    float right = 0.0f;
    bool right_to_left = false;
  };
  // The extent of the cluster starting at index (found when it is a stop below the length).
  bool FindCluster(std::int32_t index, Extent& extent) const;

  std::vector<ShapedGlyph> glyphs_;
  std::int32_t length_ = 0;
  bool right_to_left_ = false;
  float width_ = 0.0f;
  std::vector<std::int32_t> stops_{0};
};

}  // namespace velmora
