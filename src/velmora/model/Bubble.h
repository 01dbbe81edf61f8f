#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "velmora/model/Changeable.h"
#include "velmora/model/IChangedForRenderObserverHelper.h"
#include "velmora/model/IChangedPermanentlyObserverHelper.h"
#include "velmora/model/IShape.h"
#include "velmora/model/NotHasTarget.h"
#include "velmora/model/NotInputReceiver.h"
#include "velmora/model/ShapeIdBase.h"
#include "velmora/model/ShapeProperties.h"
#include "velmora/model/ZOrdered.h"

namespace velmora {

class Arrow;
class BubbleShim;
class Text;

// A callout: an arrow and a text beside its tail, one element of the scene with one id, one
// z position and one set of properties. Hit tests name the bubble for both parts (sub-id 1
// the arrow, 2 the text); selection, moves, turns, properties and text editing reach the parts
// through it, and every change of a part is reported as the bubble's. A relay (BubbleShim)
// keeps the text beside the arrow whenever the arrow changes.
//
// Built in this order: made empty with the properties, AddArrow with the drawn arrow, then
// AddText with a text placed by PlaceAnchor from the arrow. Only a complete bubble is ready.
class Bubble : public IShape,
               public ShapeIdBase,
               public Changeable,
               public NotHasTarget,
               public NotInputReceiver,
               public ZOrdered,
               public std::enable_shared_from_this<Bubble>,
               public IChangedForRenderObserverHelper,
               public IChangedPermanentlyObserverHelper {
 public:
  Bubble(std::uint16_t id, const ShapeProperties& properties);

  // A ready arrow that the bubble does not have yet becomes its pointer; otherwise refused
  // (false, logged, nothing changes). The bubble must be held by a shared pointer.
  bool AddArrow(const std::shared_ptr<Arrow>& arrow);
  // A ready text becomes the bubble's text, once the arrow is there; otherwise refused.
  bool AddText(const std::shared_ptr<Text>& text);

  bool IsReady() const override;
  int GetVisualKind() const override;

  // Each part draws itself: the arrow, then the text.
  void Render(const IConversions& conversions) override;
  void RenderForHit(const IConversions& conversions) override;
  bool NeedsBackground() const override;
  int GetShadowKind() const override;
  bool GetOpacityOverride(float& opacity) const override;
  bool IsComposite() const override;
  std::shared_ptr<IStageIterator> CreateChildIterator() override;

  bool IsBound() const override;
  // The union of the parts' bounds; the empty box at the origin without parts.
  Rect GetBounds(const IConversions& conversions) const override;

  // The bubble's own copy; the setters also set the parts.
  bool HasProperties() const override;
  Color GetColor() const override;
  void SetColor(const Color& color) override;
  bool GetShadow() const override;
  void SetShadow(bool shadow) override;
  float GetLineWidth() const override;
  void SetLineWidth(float width) override;

  // Editable when it has a text; the rest goes to the text.
  bool IsEditable() const override;
  std::vector<std::shared_ptr<ISceneElement>> CreateEditMarkers(
      const std::shared_ptr<IVisualsFactory>& visuals_factory) override;
  void BeginEdit() override;
  void EndEdit() override;
  void GetCaret(Point& top, Point& bottom) const override;
  ResultCode KeyPressed(std::uint32_t key_code) override;
  ResultCode InsertCharacter(std::uint32_t code_point) override;
  bool PlaceCaret(const Point& point) override;
  bool IsEmpty() const override;
  const TextBuffer& GetText() const override;
  void SetText(const CodePoints& text) override;

  // A drag moves both parts alike with the relay off; MoveBy moves the arrow and lets the
  // relay place the text.
  bool IsMovable() const override;
  bool IsDraggable() const override;
  void BeginMove(const Point& point) override;
  void Move(const Point& point) override;
  void EndMove() override;
  void CancelMove() override;
  void MoveBy(const Point& offset) override;

  // Both parts turn; then the text is placed from the turned arrow, so that its place stays
  // what the arrow gives.
  void RotateCounterclockwise(const Matrix4& matrix) override;
  void RotateClockwise(const Matrix4& matrix) override;

  bool IsSelectable() const override;
  bool RaisesOnSelect() const override;
  // The arrow's markers, then the text's frame; empty when any cannot be made.
  std::vector<std::shared_ptr<ISceneElement>> CreateMarkers(
      const std::shared_ptr<IVisualsFactory>& visuals_factory) override;

  const std::shared_ptr<Arrow>& GetArrow() const { return arrow_; }
  const std::shared_ptr<Text>& GetTextPart() const { return text_; }

 protected:
  void HandleChangedForRender() override;
  void HandleChangedPermanently() override;

 private:
  void Subscribe(IChangeable& part);
  void AfterTurn();

  std::shared_ptr<Arrow> arrow_;
  std::shared_ptr<Text> text_;
  std::shared_ptr<BubbleShim> relay_;
  ShapeProperties properties_;
  // GetText's answer without a text.
  TextBuffer no_text_;
};

}  // namespace velmora
