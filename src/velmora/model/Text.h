#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "velmora/Point.h"
#include "velmora/Rect.h"
#include "velmora/Rotation.h"
#include "velmora/model/NotInputReceiver.h"
#include "velmora/model/Shape.h"
#include "velmora/model/TextBuffer.h"

namespace velmora {

class IConversions;
class ITextRenderer;
class ITypeset;
class IVisiblePositioning;

// A block of text placed on the image, or the text of a bubble. The shape keeps where the text
// stands (an anchor point and, in its typeset, the side of the text box the anchor touches),
// its quarter-turn rotation and its properties; the characters, the caret and the layout live
// in the typeset its renderer makes for it. The font's pixel size follows the line width.
//
// Sides: 0 the anchor is the left end of the first baseline (a free text), 1 the middle of the
// top edge, 2 of the bottom edge, 3 of the left edge, 4 of the right edge (a bubble's text).
//
// Every layout is made for the image scales of the current conversions: the bounds, the caret
// and caret placement first lay the text out again when the scales changed its pixel size, as
// the renderer does before drawing, so that the bounds always describe what is drawn.
class Text : public Shape, public NotInputReceiver {
 public:
  // How a change of the anchor or the side is reported.
  enum class Report { kNothing, kForRender, kPermanently };

  Text(std::uint16_t id, const ShapeProperties& properties, const Point& anchor, int side,
       const std::shared_ptr<ITextRenderer>& renderer,
       const std::shared_ptr<IVisiblePositioning>& visible_positioning);

  // Renderer and typeset made and ready, and the visible positioning alive.
  bool IsReady() const override;
  int GetVisualKind() const override;

  void Render(const IConversions& conversions) override;
  void RenderForHit(const IConversions& conversions) override;
  // 2 (a text shadow) when the shadow is on.
  int GetShadowKind() const override;

  // The laid-out text's box (the shadow below) grown by one image pixel, plus the paint
  // margins; it contains the frame box wherever the frame lies.
  Rect GetBounds(const IConversions& conversions) const override;

  // Sets the font size and outline for the width and lays out again; nothing at all when the
  // visible positioning has gone.
  void SetLineWidth(float width) override;

  // Editable while not turned.
  bool IsEditable() const override;
  std::vector<std::shared_ptr<ISceneElement>> CreateEditMarkers(
      const std::shared_ptr<IVisualsFactory>& visuals_factory) override;
  void BeginEdit() override;
  void EndEdit() override;
  // Both ends zero when the visible positioning has gone.
  void GetCaret(Point& top, Point& bottom) const override;
  // Enter, the four arrows, Backspace and Delete edit and answer 0; other keys answer 1.
  ResultCode KeyPressed(std::uint32_t key_code) override;
  // A Unicode scalar value is inserted at the caret (0); anything else is ignored (1).
  ResultCode InsertCharacter(std::uint32_t code_point) override;
  bool PlaceCaret(const Point& point) override;
  bool IsEmpty() const override;
  const TextBuffer& GetText() const override;
  void SetText(const CodePoints& text) override;

  bool IsMovable() const override;
  bool IsDraggable() const override;
  void BeginMove(const Point& point) override;
  void Move(const Point& point) override;
  void EndMove() override;
  void CancelMove() override;
  void MoveBy(const Point& offset) override;

  // The anchor turns with the document and the text turns a quarter; nothing is notified.
  void RotateCounterclockwise(const Matrix4& matrix) override;
  void RotateClockwise(const Matrix4& matrix) override;

  // One selection frame 3 view pixels outside the frame box, or nothing.
  std::vector<std::shared_ptr<ISceneElement>> CreateMarkers(
      const std::shared_ptr<IVisualsFactory>& visuals_factory) override;
  // The laid-out text's box (the shadow below) under a fresh conversions snapshot.
  Rect GetFrameRect() const override;

  // The placement a bubble gives its text beside the arrow; a new side also sets the line
  // alignment and lays the text out again.
  void SetAnchor(const Point& anchor);
  void SetAnchorForRender(const Point& anchor);
  void SetSide(int side);
  void SetSideForRender(int side);
  // Both at once, reported as asked (nothing while the document turns: the scene reports that).
  void Place(const Point& anchor, int side, Report report);

  Point GetAnchor() const { return anchor_; }
  Rotation GetRotation() const { return rotation_; }

 protected:
  void Turn(const Matrix4& matrix) override;

 private:
  // A snapshot of the current conversions; logs and answers empty when the visible
  // positioning has gone.
  std::shared_ptr<IConversions> Snapshot() const;
  // The typeset laid out for the conversions' image scales.
  void UpdateScale(const IConversions& conversions) const;
  Rect FrameBox(const IConversions& conversions) const;
  void Announce(Report report);
  void ApplySide(int side);

  std::shared_ptr<ITextRenderer> renderer_;
  std::shared_ptr<ITypeset> typeset_;
  Rotation rotation_;
  Point anchor_;
  Point anchor_at_move_start_;
  Point move_start_;
  std::weak_ptr<IVisiblePositioning> visible_positioning_;
  // GetText's answer while there is no typeset.
  TextBuffer no_text_;
};

}  // namespace velmora
