/*
 * Keeps where a text stands and hands the work on characters, caret and layout to its typeset.
 * Drawing goes through the shared renderer with the caller's conversions; calls that are given
 * none take a fresh snapshot from the weakly held positioning and give up when there is none.
 * Measuring calls bring the typeset to the current scales before they ask it anything. Typing and
 * dragging report render changes, while finishing an edit or a move reports a permanent one.
 */
#include "velmora/model/Text.h"

#include "velmora/KeyCode.h"
#include "velmora/Log.h"
#include "velmora/VisualKind.h"
#include "velmora/model/Geometry.h"
#include "velmora/model/IConversions.h"
#include "velmora/model/IVisiblePositioning.h"
#include "velmora/render/ITextRenderer.h"
#include "velmora/text/ITypeset.h"
#include "velmora/text/TextData.h"

namespace velmora {

namespace {
// Drawn this many view pixels outside the frame box.
constexpr std::uint16_t kTextSelectionFrameStyle = 3;
constexpr const char* kTextExpired = "[Text] visible_positioning is expired";

// The value is cast without a range check, so callers must pass one of the sides the class lists,
// 0 to 4.
TextPlacement TextPlacementForSide(int side) {
  return static_cast<TextPlacement>(static_cast<std::uint32_t>(side));
}

// Code points that are no Unicode scalar value: surrogate halves and values past U+10FFFF.
bool TextIsScalarValue(std::uint32_t code_point) {
  // For example 0x1F600 passes, while 0xD83D, a surrogate half, and 0x110000 do not.
  return code_point <= 0x10FFFF && (code_point < 0xD800 || code_point > 0xDFFF);
}
}  // namespace

Text::Text(std::uint16_t id, const ShapeProperties& properties, const Point& anchor, int side,
           const std::shared_ptr<ITextRenderer>& renderer,
           const std::shared_ptr<IVisiblePositioning>& visible_positioning)
    : Shape(id, properties),
      renderer_(renderer),
      anchor_(anchor),
      visible_positioning_(visible_positioning) {
  // On either early return typeset_ stays null. IsReady then answers false, and the other methods
  // test the pointer before they use it.
  if (!renderer_ || !visible_positioning) return;
  const auto conversions = visible_positioning->CreateConversions();
  if (!conversions) return;
  typeset_ = renderer_->GetTypeset(properties.line_width, TextPlacementForSide(side), *conversions);
}

// The checks stop at the first failure, so one call logs at most the reason found first.
bool Text::IsReady() const {
  if (!IsRendererReady(renderer_.get(), "[Text] text_renderer_ is nullptr or not ready")) {
    return false;
  }
  if (!IsRendererReady(typeset_.get(), "[Text] typeset_ is nullptr or not ready")) return false;
  if (visible_positioning_.expired()) {
    LogCritical(kTextExpired);
    return false;
  }
  return true;
}

int Text::GetVisualKind() const { return static_cast<int>(VisualKind::kText); }

void Text::Render(const IConversions& conversions) {
  if (renderer_) renderer_->Render(anchor_, rotation_, GetProperties(), conversions);
}

void Text::RenderForHit(const IConversions& conversions) {
  if (renderer_) {
    renderer_->RenderHit(GetHitKind(), GetId(), GetSubId(), anchor_, rotation_, GetProperties(),
                         conversions);
  }
}

int Text::GetShadowKind() const { return GetShadow() ? 2 : 0; }

Rect Text::GetBounds(const IConversions& conversions) const {
  // Without a typeset FrameBox logs and gives an empty rectangle, so only the paint margins are
  // added to a default box.
  if (!typeset_) return AddPaintMargins(FrameBox(conversions));
  // Must come before GetLayoutBox, or the box could still describe the text at the pixel size of
  // earlier scales.
  UpdateScale(conversions);
  // Measured from the anchor in stage units rather than through the image's pixel grid: the
  // drawn box snaps to whole pixels of the image, whose grid moves with the frame, and bounds
  // that moved with the frame would make the frame depend on its own history. One pixel on
  // every side covers the snapping.
  const Rect layout = typeset_->GetLayoutBox(rotation_);
  // A layout running from 0 to 50 pixels across is taken as -1 to 51, and only then converted to
  // stage units and added to the anchor.
  Rect box(anchor_.x + conversions.ImageWidthToStage(layout.min.x - 1.0f),
           anchor_.y + conversions.ImageHeightToStage(layout.min.y - 1.0f),
           anchor_.x + conversions.ImageWidthToStage(layout.max.x + 1.0f),
           anchor_.y + conversions.ImageHeightToStage(layout.max.y + 1.0f));
  if (GetShadowKind() != 0) box = AddShadowOffset(box);
  return AddPaintMargins(box);
}

void Text::SetLineWidth(float width) {
  const auto conversions = Snapshot();
  // Leaving before either change keeps the typeset's size and the stored line width in step.
  if (!conversions) return;
  // The new width is passed in because the properties still hold the old one here; the base call
  // below stores it, and later UpdateScale calls read it from there.
  if (typeset_) typeset_->Rescale(*conversions, width);
  Shape::SetLineWidth(width);
  NotifyNeedRefreshMarkers();
}

bool Text::IsEditable() const { return rotation_.GetDegrees() == 0; }

std::vector<std::shared_ptr<ISceneElement>> Text::CreateEditMarkers(
    const std::shared_ptr<IVisualsFactory>& visuals_factory) {
  return CreateMarkers(visuals_factory);
}

void Text::BeginEdit() {}

void Text::EndEdit() { NotifyChangedPermanently(); }

void Text::GetCaret(Point& top, Point& bottom) const {
  // Cleared first so that the early return, also taken when there is no typeset, leaves defined
  // values in the caller's points.
  top = Point{};
  bottom = Point{};
  const auto conversions = Snapshot();
  if (!conversions || !typeset_) return;
  UpdateScale(*conversions);
  typeset_->GetCursorSegment(anchor_, rotation_, top, bottom, *conversions);
}

// Each handled key maps to one typeset operation. Changes are reported for render only; the
// permanent report of an edit comes from EndEdit.
ResultCode Text::KeyPressed(std::uint32_t key_code) {
  ResultCode answer = result::kDone;
  ITypeset* typeset = typeset_.get();
  switch (static_cast<KeyCode>(key_code)) {
    case KeyCode::kEnter:
      if (typeset) typeset->InsertNewLine();
      break;
    case KeyCode::kLeft:
      if (typeset) typeset->MoveCursorLeft();
      break;
    case KeyCode::kRight:
      if (typeset) typeset->MoveCursorRight();
      break;
    case KeyCode::kUp:
      if (typeset) typeset->MoveCursorUp();
      break;
    case KeyCode::kDown:
      if (typeset) typeset->MoveCursorDown();
      break;
    case KeyCode::kBackspace:
      if (typeset) typeset->DeleteBackward();
      break;
    case KeyCode::kDelete:
      if (typeset) typeset->DeleteForward();
      break;
    default:
      answer = result::kIgnored;
      break;
  }
  NotifyChangedForRender();
  NotifyNeedRefreshMarkers();
  return answer;
}

ResultCode Text::InsertCharacter(std::uint32_t code_point) {
  // Tested before anything else, so a rejected value neither changes the text nor notifies anyone.
  if (!TextIsScalarValue(code_point)) return result::kIgnored;
  if (typeset_) typeset_->InsertCharacter(code_point);
  NotifyChangedForRender();
  NotifyNeedRefreshMarkers();
  return result::kDone;
}

bool Text::PlaceCaret(const Point& point) {
  const auto conversions = Snapshot();
  if (!conversions || !typeset_) return false;
  // The point is matched against laid-out characters, so the layout has to fit the current scales
  // first.
  UpdateScale(*conversions);
  return typeset_->PlaceCursorAt(anchor_, rotation_, point, *conversions);
}

bool Text::IsEmpty() const { return !typeset_ || typeset_->IsEmpty(); }

const TextBuffer& Text::GetText() const {
  // The fallback is a member, not a local, because the method returns a reference that must
  // outlive the call.
  return typeset_ ? typeset_->GetTextData().GetBuffer() : no_text_;
}

// Replaces the whole text and reports it as permanent at once, unlike typing, since no EndEdit
// need follow.
void Text::SetText(const CodePoints& text) {
  if (typeset_) typeset_->SetTextData(text);
  NotifyChangedPermanently();
  NotifyNeedRefreshMarkers();
}

bool Text::IsMovable() const { return true; }

bool Text::IsDraggable() const { return true; }

// Stores both the anchor and the grab point; Move and CancelMove work from these, so this call has
// to come first.
void Text::BeginMove(const Point& point) {
  anchor_at_move_start_ = anchor_;
  move_start_ = point;
}

void Text::Move(const Point& point) {
  // Computed from the start of the move rather than from the previous step, so rounding does not
  // pile up over a long drag. With the anchor at (10, 10), grabbed at (12, 15) and the pointer now
  // at (20, 18), the anchor becomes (18, 13).
  anchor_ = Point{anchor_at_move_start_.x + (point.x - move_start_.x),
                  anchor_at_move_start_.y + (point.y - move_start_.y)};
  NotifyChangedForRender();
  NotifyNeedRefreshMarkers();
}

void Text::EndMove() {
  NotifyChangedPermanently();
  NotifyNeedRefreshMarkers();
}

void Text::CancelMove() {
  // Restores the saved anchor exactly instead of subtracting the distance moved.
  anchor_ = anchor_at_move_start_;
  NotifyChangedPermanently();
  NotifyNeedRefreshMarkers();
}

// A complete move in one call: it neither needs BeginMove nor touches the state saved by it.
void Text::MoveBy(const Point& offset) {
  anchor_ = Point{anchor_.x + offset.x, anchor_.y + offset.y};
  NotifyChangedPermanently();
  NotifyNeedRefreshMarkers();
}

void Text::RotateCounterclockwise(const Matrix4& matrix) {
  // Only the quarter turn is recorded here; the matrix goes to the base class, and it is Turn that
  // applies a matrix to the anchor.
  rotation_.TurnCounterclockwise();
  Shape::RotateCounterclockwise(matrix);
}

void Text::RotateClockwise(const Matrix4& matrix) {
  rotation_.TurnClockwise();
  Shape::RotateClockwise(matrix);
}

void Text::Turn(const Matrix4& matrix) { anchor_ = TransformPoint(matrix, anchor_); }

std::vector<std::shared_ptr<ISceneElement>> Text::CreateMarkers(
    const std::shared_ptr<IVisualsFactory>& visuals_factory) {
  return CreateSelectionFrameOnly(visuals_factory, kTextSelectionFrameStyle);
}

Rect Text::GetFrameRect() const {
  const auto conversions = Snapshot();
  if (!conversions) return Rect{};
  return FrameBox(*conversions);
}

void Text::SetAnchor(const Point& anchor) {
  anchor_ = anchor;
  Announce(Report::kPermanently);
}

void Text::SetAnchorForRender(const Point& anchor) {
  anchor_ = anchor;
  Announce(Report::kForRender);
}

void Text::SetSide(int side) {
  ApplySide(side);
  Announce(Report::kPermanently);
}

void Text::SetSideForRender(int side) {
  ApplySide(side);
  Announce(Report::kForRender);
}

// Anchor and side are both set before the single announcement, so a listener does not see the new
// anchor with the old side.
void Text::Place(const Point& anchor, int side, Report report) {
  anchor_ = anchor;
  ApplySide(side);
  Announce(report);
}

std::shared_ptr<IConversions> Text::Snapshot() const {
  // The locked pointer keeps the positioning alive while it makes the conversions.
  auto visible_positioning = visible_positioning_.lock();
  std::shared_ptr<IConversions> conversions;
  if (visible_positioning) conversions = visible_positioning->CreateConversions();
  if (!conversions) LogCritical(kTextExpired);
  return conversions;
}

// Const although it may lay the text out again: the typeset is reached through a pointer, and the
// layout is brought up to date on demand by measuring calls.
void Text::UpdateScale(const IConversions& conversions) const {
  if (typeset_) typeset_->UpdateScale(conversions, GetLineWidth());
}

Rect Text::FrameBox(const IConversions& conversions) const {
  if (!typeset_) {
    LogCritical("[Text] Calling bounding_rect() with nullptr typeset_");
    return Rect{};
  }
  UpdateScale(conversions);
  Rect box = typeset_->GetStageBounds(anchor_, rotation_, conversions);
  // The shadow is added to the box in stage units, after the typeset has placed it, as GetBounds
  // does too.
  if (GetShadowKind() != 0) box = AddShadowOffset(box);
  return box;
}

void Text::Announce(Report report) {
  switch (report) {
    case Report::kNothing:
      // Returns rather than breaks, so that the marker refresh below is skipped as well.
      return;
    case Report::kForRender:
      NotifyChangedForRender();
      break;
    case Report::kPermanently:
      NotifyChangedPermanently();
      break;
  }
  NotifyNeedRefreshMarkers();
}

void Text::ApplySide(int side) {
  if (typeset_) typeset_->SetPlacement(TextPlacementForSide(side));
}

}  // namespace velmora
