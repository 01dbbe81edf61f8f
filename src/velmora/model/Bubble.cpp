/*
 * Joins an arrow and a text into a single scene element. Outside calls are passed on to whichever
 * parts exist, and the parts' change notices come back through Subscribe and the two Handle
 * methods as the bubble's own. The relay made in AddText listens to the arrow as well, so the
 * text's place follows the arrow; a drag switches it off, since both parts then get the same
 * pointer positions. AddArrow must succeed before AddText, and the bubble must already be owned by
 * a shared pointer.
 */
#include "velmora/model/Bubble.h"

#include <algorithm>

#include "velmora/Log.h"
#include "velmora/VisualKind.h"
#include "velmora/model/Arrow.h"
#include "velmora/model/BubbleIterator.h"
#include "velmora/model/BubbleShim.h"
#include "velmora/model/Text.h"

namespace velmora {

namespace {
constexpr std::uint8_t kBubbleArrowSubId = 1;
constexpr std::uint8_t kBubbleTextSubId = 2;

Rect BubbleUnion(const Rect& a, const Rect& b) {
  return Rect(std::min(a.min.x, b.min.x), std::min(a.min.y, b.min.y), std::max(a.max.x, b.max.x),
              std::max(a.max.y, b.max.y));
}
}  // namespace

Bubble::Bubble(std::uint16_t id, const ShapeProperties& properties)
    : ShapeIdBase(id), properties_(properties) {}

bool Bubble::AddArrow(const std::shared_ptr<Arrow>& arrow) {
  if (!arrow || !arrow->IsReady()) {
    LogCritical("[Bubble] Trying to add an arrow that is nullptr or not ready");
    return false;
  }
  if (arrow_) {
    LogCritical("[Bubble] Trying to add a second arrow");
    return false;
  }
  // Checked before anything is stored: the arrow's parent link and the observer entries need a
  // shared owner, and a refusal must leave the bubble unchanged.
  auto self = weak_from_this().lock();
  if (!self) {
    LogCritical("[Bubble] Trying to add an arrow to a bubble that is not shared");
    return false;
  }
  arrow_ = arrow;
  arrow_->SetParent(self);
  arrow_->SetId(GetId());
  arrow_->SetSubId(kBubbleArrowSubId);
  Subscribe(*arrow_);
  NotifyChangedPermanently();
  return true;
}

bool Bubble::AddText(const std::shared_ptr<Text>& text) {
  if (!text || !text->IsReady()) {
    LogCritical("[Bubble] Trying to add a text that is nullptr or not ready");
    return false;
  }
  // The relay that keeps the text beside the arrow needs the arrow.
  if (!arrow_) {
    LogCritical("[Bubble] Trying to add a text before the arrow");
    return false;
  }
  if (text_) {
    LogCritical("[Bubble] Trying to add a second text");
    return false;
  }
  // The properties are not copied to the part here or in AddArrow, so a part keeps those it was
  // made with until one of the bubble's setters is called.
  text_ = text;
  text_->SetId(GetId());
  text_->SetSubId(kBubbleTextSubId);
  Subscribe(*text_);
  relay_ = std::make_shared<BubbleShim>(arrow_, text_);
  // The observer lists get the relay's address with a weak owner; relay_ is the strong reference
  // that the bubble keeps for it.
  const std::weak_ptr<void> relay_owner = relay_;
  arrow_->GetChangedForRenderObservers().Add(relay_.get(), relay_owner);
  arrow_->GetChangedPermanentlyObservers().Add(relay_.get(), relay_owner);
  NotifyChangedPermanently();
  return true;
}

bool Bubble::IsReady() const {
  if (!arrow_ || !arrow_->IsReady()) {
    LogCritical("[Bubble] arrow_ is nullptr or not ready");
    return false;
  }
  if (!text_ || !text_->IsReady()) {
    LogCritical("[Bubble] text_ is nullptr or not ready");
    return false;
  }
  return true;
}

int Bubble::GetVisualKind() const { return static_cast<int>(VisualKind::kBubble); }

void Bubble::Render(const IConversions& conversions) {
  if (arrow_) arrow_->Render(conversions);
  if (text_) text_->Render(conversions);
}

void Bubble::RenderForHit(const IConversions& conversions) {
  if (arrow_) arrow_->RenderForHit(conversions);
  if (text_) text_->RenderForHit(conversions);
}

bool Bubble::NeedsBackground() const { return false; }

int Bubble::GetShadowKind() const { return 0; }

bool Bubble::GetOpacityOverride(float&) const { return false; }

bool Bubble::IsComposite() const { return true; }

std::shared_ptr<IStageIterator> Bubble::CreateChildIterator() {
  // The iterator receives the parts as they are now; one added later does not appear in a walk
  // already begun.
  return std::make_shared<BubbleIterator>(arrow_, text_);
}

bool Bubble::IsBound() const { return true; }

Rect Bubble::GetBounds(const IConversions& conversions) const {
  if (arrow_ && text_) {
    return BubbleUnion(arrow_->GetBounds(conversions), text_->GetBounds(conversions));
  }
  // A lone part's box is returned as it is. Joining it with a default box would stretch it to the
  // origin: (50, 50)-(80, 60) would become (0, 0)-(80, 60).
  if (arrow_) return arrow_->GetBounds(conversions);
  if (text_) return text_->GetBounds(conversions);
  return Rect{};
}

bool Bubble::HasProperties() const { return true; }

Color Bubble::GetColor() const { return properties_.color; }

void Bubble::SetColor(const Color& color) {
  // The bubble's own copy is set even when there are no parts, because the getter answers from it
  // and does not ask the parts.
  properties_.color = color;
  if (arrow_) arrow_->SetColor(color);
  if (text_) text_->SetColor(color);
}

bool Bubble::GetShadow() const { return properties_.shadow; }

void Bubble::SetShadow(bool shadow) {
  properties_.shadow = shadow;
  if (arrow_) arrow_->SetShadow(shadow);
  if (text_) text_->SetShadow(shadow);
}

float Bubble::GetLineWidth() const { return properties_.line_width; }

void Bubble::SetLineWidth(float width) {
  properties_.line_width = width;
  if (arrow_) arrow_->SetLineWidth(width);
  if (text_) text_->SetLineWidth(width);
}

bool Bubble::IsEditable() const { return text_ != nullptr; }

std::vector<std::shared_ptr<ISceneElement>> Bubble::CreateEditMarkers(
    const std::shared_ptr<IVisualsFactory>& visuals_factory) {
  if (!text_) return {};
  return text_->CreateEditMarkers(visuals_factory);
}

void Bubble::BeginEdit() {
  if (text_) text_->BeginEdit();
}

void Bubble::EndEdit() {
  if (text_) text_->EndEdit();
}

void Bubble::GetCaret(Point& top, Point& bottom) const {
  // Without a text, both output points keep the values the caller gave them.
  if (text_) text_->GetCaret(top, bottom);
}

ResultCode Bubble::KeyPressed(std::uint32_t key_code) {
  return text_ ? text_->KeyPressed(key_code) : result::kIgnored;
}

ResultCode Bubble::InsertCharacter(std::uint32_t code_point) {
  return text_ ? text_->InsertCharacter(code_point) : result::kIgnored;
}

bool Bubble::PlaceCaret(const Point& point) { return text_ && text_->PlaceCaret(point); }

bool Bubble::IsEmpty() const { return !text_ || text_->IsEmpty(); }

// Returns a reference, so the fallback has to be a member that lives as long as the bubble and not
// a temporary.
const TextBuffer& Bubble::GetText() const { return text_ ? text_->GetText() : no_text_; }

void Bubble::SetText(const CodePoints& text) {
  if (text_) text_->SetText(text);
}

bool Bubble::IsMovable() const { return true; }

bool Bubble::IsDraggable() const { return true; }

void Bubble::BeginMove(const Point& point) {
  // Switched off before the arrow starts moving; otherwise the relay would place the text on each
  // arrow change while the text is also following the pointer itself.
  if (relay_) relay_->Disable();
  if (arrow_) arrow_->BeginMove(point);
  if (text_) text_->BeginMove(point);
}

void Bubble::Move(const Point& point) {
  if (arrow_) arrow_->Move(point);
  if (text_) text_->Move(point);
}

void Bubble::EndMove() {
  if (relay_) relay_->Enable();
  if (arrow_) arrow_->EndMove();
  if (text_) text_->EndMove();
}

void Bubble::CancelMove() {
  if (relay_) relay_->Enable();
  if (arrow_) arrow_->CancelMove();
  if (text_) text_->CancelMove();
}

void Bubble::MoveBy(const Point& offset) {
  // The text is left out on purpose: the arrow's change notice makes the relay place it, and
  // moving it here too would be a second move. This needs the relay enabled, so it does not belong
  // between BeginMove and EndMove.
  if (arrow_) arrow_->MoveBy(offset);
}

void Bubble::RotateCounterclockwise(const Matrix4& matrix) {
  if (arrow_) arrow_->RotateCounterclockwise(matrix);
  if (text_) text_->RotateCounterclockwise(matrix);
  // Comes last, when both parts have turned, because the text is placed from the arrow's new
  // position.
  AfterTurn();
}

void Bubble::RotateClockwise(const Matrix4& matrix) {
  if (arrow_) arrow_->RotateClockwise(matrix);
  if (text_) text_->RotateClockwise(matrix);
  AfterTurn();
}

bool Bubble::IsSelectable() const { return true; }

bool Bubble::RaisesOnSelect() const { return true; }

std::vector<std::shared_ptr<ISceneElement>> Bubble::CreateMarkers(
    const std::shared_ptr<IVisualsFactory>& visuals_factory) {
  std::vector<std::shared_ptr<ISceneElement>> markers;
  if (arrow_) {
    markers = arrow_->CreateMarkers(visuals_factory);
    // The set is all or nothing: a failure in either part gives an empty list, and arrow markers
    // already made are dropped if the text's frame fails.
    if (markers.empty()) return {};
  }
  if (text_) {
    auto frame = text_->CreateMarkers(visuals_factory);
    if (frame.empty()) return {};
    markers.insert(markers.end(), frame.begin(), frame.end());
  }
  return markers;
}

void Bubble::HandleChangedForRender() { NotifyChangedForRender(); }

void Bubble::HandleChangedPermanently() { NotifyChangedPermanently(); }

void Bubble::Subscribe(IChangeable& part) {
  // A weak owner avoids a cycle, since the bubble owns the parts whose lists point back to it. It
  // would be empty for a bubble not held by a shared pointer, which AddArrow rules out before the
  // first call.
  const std::weak_ptr<void> self = weak_from_this();
  // The class has several bases, so the cast selects the observer base whose address the list
  // expects.
  part.GetChangedForRenderObservers().Add(static_cast<IChangedForRenderObserver*>(this), self);
  part.GetChangedPermanentlyObservers().Add(static_cast<IChangedPermanentlyObserver*>(this), self);
}

void Bubble::AfterTurn() {
  // The turned anchor and the one the turned arrow gives may differ in their last bits; the
  // latter keeps the text's place a function of the arrow, which undo relies on.
  if (relay_) relay_->Place(Text::Report::kNothing);
}

}  // namespace velmora
