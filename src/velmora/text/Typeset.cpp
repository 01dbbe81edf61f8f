/*
 * Keeps one editable text with its layout and places that layout around an anchor. An edit changes
 * the text data and then lays the text out again; a cursor move asks the frame for the target
 * index and stores it in the text data without a new layout. Positions go from layout space
 * through an origin chosen by the placement and a turn about the anchor to image pixels, then to
 * the stage; hit testing runs that path backwards. Text data and frame are allocated without
 * throwing, so methods test them for null before use.
 */
#include "velmora/text/Typeset.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "velmora/Log.h"
#include "velmora/Matrix4.h"
#include "velmora/model/IConversions.h"

namespace velmora {

namespace {

bool TypesetIsBaselinePlacement(TextPlacement placement) {
  const auto value = static_cast<std::uint32_t>(placement);
  return value < 1 || value > 4;
}

// The turn that undoes a quarter-turn rotation.
Rotation TypesetInverse(const Rotation& rotation) {
  Rotation inverse;
  for (int degrees = rotation.GetDegrees(); degrees > 0; degrees -= 90) inverse.TurnClockwise();
  return inverse;
}

const TextData& TypesetNoText() {
  static const TextData empty;
  return empty;
}

}  // namespace

std::uint32_t Typeset::PixelSizeFor(const IConversions& conversions, float text_size) {
  // A length that comes to 30.8 pixels rounds to 31, and the mask below makes it 30. The test
  // against 4 is negated so that NaN takes the minimum too instead of reaching the integer cast,
  // which is undefined for it.
  const double pixels = std::round(conversions.StageLengthToImage(3.5f * text_size));
  // FreeType takes pixel sizes up to 0xFFFF.
  if (!(pixels > 4.0)) return 4;
  if (pixels > 65534.0) return 65534;
  return static_cast<std::uint32_t>(pixels) & ~1u;
}

float Typeset::OutlineWidthFor(const IConversions& conversions, float text_size) {
  // s / 2.6 in image pixels, taken from the pixel size (3.5 s in image pixels) rather than from
  // the scale: the rim is part of every glyph's box, so a text's layout must follow from its
  // pixel size alone. Otherwise a scale change that keeps the pixel size would leave a text
  // with its old rim, and the glyph cache (one glyph per character and size) would hand one
  // text the rim of another: the box would depend on history.
  const float width = static_cast<float>(PixelSizeFor(conversions, text_size)) / (3.5f * 2.6f);
  // The divisor is 9.1: pixel size 26 gives about 2.86, while sizes 4, 6 and 8 come out below 1
  // and take the floor.
  return width > 1.0f ? width : 1.0f;
}

// The frame is built from font_size_, outline_width_ and font_cache_, so these must stay declared
// before typeset_frame_ in the class: members are initialized in declaration order. A failed
// allocation leaves a null pointer, which IsReady reports. No layout runs here, so the frame
// starts without lines.
Typeset::Typeset(TextPlacement placement, const std::shared_ptr<IFontCache>& font_cache,
                 const IConversions& conversions, float text_size)
    : font_size_(PixelSizeFor(conversions, text_size)),
      outline_width_(OutlineWidthFor(conversions, text_size)),
      placement_(placement),
      font_cache_(font_cache),
      text_data_(new (std::nothrow) TextData()),
      typeset_frame_(new (std::nothrow) TypesetFrame(
          font_size_, AlignmentForPlacement(placement), font_cache_, outline_width_)) {}

bool Typeset::IsReady() const {
  if (!font_cache_ || !font_cache_->IsReady()) {
    LogCritical("[Typeset] font_cache_ is nullptr or not ready");
    return false;
  }
  if (!typeset_frame_ || !typeset_frame_->IsReady()) {
    LogCritical("[Typeset] typeset_frame_ is nullptr or not ready");
    return false;
  }
  if (!text_data_) {
    LogCritical("[Typeset] text_data_ is nullptr");
    return false;
  }
  return true;
}

// Needed after each change of the characters: the frame's lines hold start indexes into the text,
// and the caret, deletion and hit tests read them.
void Typeset::Relayout() {
  if (typeset_frame_ && text_data_) typeset_frame_->Layout(*text_data_);
}

void Typeset::InsertCharacter(std::uint32_t code_point) {
  if (!text_data_) return;
  text_data_->Insert(code_point);
  Relayout();
}

void Typeset::InsertNewLine() {
  if (!text_data_) return;
  text_data_->InsertNewLine();
  Relayout();
}

void Typeset::DeleteForward() {
  if (!text_data_) return;
  // A whole cluster: a letter with its marks, a conjunct.
  const auto cursor = static_cast<std::int32_t>(text_data_->GetCursor());
  // The stop is taken before anything is deleted, while the frame's lines still match the text.
  // With the cursor at 3 and a stop at 5 the loop runs twice, and one layout follows.
  const std::int32_t end = typeset_frame_ ? typeset_frame_->NextStop(cursor) : cursor + 1;
  for (std::int32_t i = cursor; i < end; ++i) text_data_->DeleteForward();
  Relayout();
}

void Typeset::DeleteBackward() {
  if (!text_data_) return;
  const auto cursor = static_cast<std::int32_t>(text_data_->GetCursor());
  const std::int32_t start = typeset_frame_ ? typeset_frame_->PreviousStop(cursor) : cursor - 1;
  // At index 0 the previous stop is -1; clamped to 0, it leaves the loop with nothing to do.
  for (std::int32_t i = std::max(start, 0); i < cursor; ++i) text_data_->DeleteBackward();
  Relayout();
}

// Across the screen, as desktop text fields move in right-to-left and mixed text.
void Typeset::MoveCursorLeft() {
  if (!text_data_) return;
  const auto cursor = static_cast<std::int32_t>(text_data_->GetCursor());
  // At either end of the text the target can be -1 or one past the last index; it goes to
  // SetCursor as it is.
  text_data_->SetCursor(typeset_frame_ ? typeset_frame_->MoveVisually(cursor, false)
                                       : static_cast<std::int64_t>(cursor) - 1);
}

void Typeset::MoveCursorRight() {
  if (!text_data_) return;
  const auto cursor = static_cast<std::int32_t>(text_data_->GetCursor());
  text_data_->SetCursor(typeset_frame_ ? typeset_frame_->MoveVisually(cursor, true)
                                       : static_cast<std::int64_t>(cursor) + 1);
}

void Typeset::MoveCursorUp() {
  if (!text_data_ || !typeset_frame_) return;
  // The caret's x is taken anew from the cursor on each move; no column is remembered, so passing
  // through a short line can change it.
  text_data_->SetCursor(
      typeset_frame_->IndexAbove(static_cast<std::int32_t>(text_data_->GetCursor())));
}

void Typeset::MoveCursorDown() {
  if (!text_data_ || !typeset_frame_) return;
  text_data_->SetCursor(
      typeset_frame_->IndexBelow(static_cast<std::int32_t>(text_data_->GetCursor())));
}

void Typeset::Rescale(const IConversions& conversions, float text_size) {
  font_size_ = PixelSizeFor(conversions, text_size);
  outline_width_ = OutlineWidthFor(conversions, text_size);
  // A frame's size and rim are fixed when it is built, so a new one replaces it, and both fields
  // must be set first. The line shapes kept by the old frame go with it, and a pointer got earlier
  // from GetFrame must not be used after this.
  typeset_frame_.reset(new (std::nothrow) TypesetFrame(
      font_size_, AlignmentForPlacement(placement_), font_cache_, outline_width_));
  Relayout();
}

void Typeset::UpdateScale(const IConversions& conversions, float text_size) {
  // The rim follows from the pixel size alone, so comparing the size is enough. Lengths of 29.6
  // and 31.4 pixels both end at 30 and keep the frame.
  if (PixelSizeFor(conversions, text_size) != font_size_) Rescale(conversions, text_size);
}

bool Typeset::IsChanged() const { return typeset_frame_ && typeset_frame_->IsChanged(); }

void Typeset::ResetChanged() {
  if (typeset_frame_) typeset_frame_->ResetChanged();
}

bool Typeset::IsEmpty() const { return !typeset_frame_ || typeset_frame_->IsEmpty(); }

std::int32_t Typeset::GetWidth() const {
  return typeset_frame_ ? typeset_frame_->GetWidth() : 0;
}

std::int32_t Typeset::GetHeight() const {
  return typeset_frame_ ? typeset_frame_->GetHeight() : 0;
}

void Typeset::DrawGlyphs(TextBitmap& canvas) const {
  if (typeset_frame_) typeset_frame_->DrawGlyphs(canvas);
}

void Typeset::DrawOutlines(TextBitmap& canvas) const {
  if (typeset_frame_) typeset_frame_->DrawOutlines(canvas);
}

Point Typeset::Origin(const Point& anchor) const {
  const auto width = static_cast<float>(GetWidth());
  const auto height = static_cast<float>(GetHeight());
  // Image y grows upward and the result is the box's top-left corner. For a box 100 wide and 40
  // high at anchor (200, 300), kBelow gives (150, 300), kAbove (150, 340), kRight (200, 320) and
  // kLeft (100, 320).
  switch (placement_) {
    case TextPlacement::kBelow:
      return Point{anchor.x - width / 2.0f, anchor.y};
    case TextPlacement::kAbove:
      return Point{anchor.x - width / 2.0f, anchor.y + height};
    case TextPlacement::kRight:
      return Point{anchor.x, anchor.y + height / 2.0f};
    case TextPlacement::kLeft:
      return Point{anchor.x - width, anchor.y + height / 2.0f};
    default: {
      // Puts the first line's baseline at the anchor's height: with a baseline of 15, the box's
      // top lies 15 above the anchor.
      const std::int32_t baseline =
          typeset_frame_ ? typeset_frame_->GetFirstBaseline() : static_cast<std::int32_t>(0);
      return Point{anchor.x, anchor.y + static_cast<float>(baseline)};
    }
  }
}

Point Typeset::LayoutToImage(float x, float y, const Point& origin, const Rotation& rotation,
                             const Point& anchor) const {
  const Point point{origin.x + x, origin.y - y};
  if (rotation.GetDegrees() == 0) return point;
  return TransformPoint(Matrix4::MakeRotationFor(rotation, anchor.x, anchor.y), point);
}

void Typeset::GetCursorSegment(const Point& anchor, const Rotation& rotation, Point& top,
                               Point& bottom, const IConversions& conversions) const {
  if (!typeset_frame_ || !text_data_) return;
  const TypesetFrame::Caret caret = typeset_frame_->GetCaret(
      TypesetIsBaselinePlacement(placement_), static_cast<std::int32_t>(text_data_->GetCursor()));
  const Point a = conversions.StagePointToImage(anchor);
  const Point origin = Origin(a);
  const auto x = static_cast<float>(caret.x);
  top = conversions.ImagePointToStage(
      LayoutToImage(x, static_cast<float>(caret.top), origin, rotation, a));
  bottom = conversions.ImagePointToStage(
      LayoutToImage(x, static_cast<float>(caret.bottom), origin, rotation, a));
}

bool Typeset::PlaceCursorAt(const Point& anchor, const Rotation& rotation, const Point& point,
                            const IConversions& conversions) {
  if (!typeset_frame_ || !text_data_) return false;
  const Point a = conversions.StagePointToImage(anchor);
  Point p = conversions.StagePointToImage(point);
  if (rotation.GetDegrees() != 0) {
    // The turn is undone about the same anchor before the origin is subtracted, because the origin
    // belongs to the unturned box.
    p = TransformPoint(Matrix4::MakeRotationFor(TypesetInverse(rotation), a.x, a.y), p);
  }
  const Point origin = Origin(a);
  const float dx = p.x - origin.x;
  const float dy = origin.y - p.y;
  // Far beyond any text box (and beyond what an integer holds).
  if (!(std::fabs(dx) < 1e9f && std::fabs(dy) < 1e9f)) return false;
  // The range test above is written so that NaN fails it as well, which keeps these casts defined.
  // They drop the fraction toward zero, so -0.7 becomes 0.
  const auto x = static_cast<std::int32_t>(dx);
  const auto y = static_cast<std::int32_t>(dy);
  std::int32_t index = 0;
  if (!typeset_frame_->GetIndexAt(x, y, index)) return false;
  text_data_->SetCursor(index);
  return true;
}

Rect Typeset::GetImageBounds(const Point& anchor, const Rotation& rotation,
                             const IConversions& conversions) const {
  const Point a = conversions.StagePointToImage(anchor);
  const Point origin = Origin(Point{std::round(a.x), std::round(a.y)});
  const auto round = [](const Point& p) { return Point{std::round(p.x), std::round(p.y)}; };
  // Two opposite corners are enough because quarter turns keep the box's sides parallel to the
  // axes; a turn can change which corner is the smaller, hence Normalized.
  const Point c0 = round(LayoutToImage(0.0f, 0.0f, origin, rotation, a));
  const Point c1 = round(LayoutToImage(static_cast<float>(GetWidth()),
                                       static_cast<float>(GetHeight()), origin, rotation, a));
  return Rect::Normalized(c0, c1);
}

Rect Typeset::GetStageBounds(const Point& anchor, const Rotation& rotation,
                             const IConversions& conversions) const {
  const Rect image = GetImageBounds(anchor, rotation, conversions);
  return Rect::Normalized(conversions.ImagePointToStage(image.min),
                          conversions.ImagePointToStage(image.max));
}

Rect Typeset::GetLayoutBox(const Rotation& rotation) const {
  // With the anchor at (0, 0) and no conversion, the box is relative to the anchor, in image
  // pixels and unrounded.
  const Point anchor{};
  const Point origin = Origin(anchor);
  return Rect::Normalized(LayoutToImage(0.0f, 0.0f, origin, rotation, anchor),
                          LayoutToImage(static_cast<float>(GetWidth()),
                                        static_cast<float>(GetHeight()), origin, rotation, anchor));
}

const TextData& Typeset::GetTextData() const {
  return text_data_ ? *text_data_ : TypesetNoText();
}

void Typeset::SetTextData(const CodePoints& characters) {
  if (!text_data_) return;
  text_data_->Assign(characters);
  Relayout();
}

void Typeset::SetPlacement(TextPlacement placement) {
  placement_ = placement;
  // No new layout is needed: the placement changes the lines' offsets and the origin, not the
  // glyphs.
  if (typeset_frame_) typeset_frame_->SetAlignment(AlignmentForPlacement(placement));
}

}  // namespace velmora
