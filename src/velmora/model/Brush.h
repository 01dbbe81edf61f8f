#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "velmora/Point.h"
#include "velmora/Rect.h"
#include "velmora/model/NotEditable.h"
#include "velmora/model/Shape.h"

namespace velmora {

class IBrushRenderer;

// A free-hand pencil stroke. It collects every pointer position while drawn and thins them out
// when the drag ends. While the brush binding is held it is a highlighter: twice as wide, drawn
// at 40 % opacity, without shadow. It moves as a whole (the offset is applied to the points only
// when the move ends) and shows a selection frame instead of markers. The renderer draws the
// points as a smooth curve and measures them; the stroke keeps that measure as its bounds.
class Brush : public Shape, public NotEditable {
 public:
  Brush(std::uint16_t id, const ShapeProperties& properties,
        const std::shared_ptr<IBrushRenderer>& renderer);

  bool IsReady() const override;
  int GetVisualKind() const override;

  void Begin(const Point& point, const IKeyboardInputBlock& keyboard) override;
  void Drag(const Point& point, const IKeyboardInputBlock& keyboard) override;
  // Thins the points out and measures them.
  void End(const Point& point, const IKeyboardInputBlock& keyboard) override;
  void ModifiersChanged(const IKeyboardInputBlock& keyboard) override;
  // A stroke whose points all coincide: there is no curve to draw or hit.
  bool IsDegenerate(const IConversions& conversions) const override;

  void Render(const IConversions& conversions) override;
  void RenderForHit(const IConversions& conversions) override;
  // No shadow while a highlighter.
  int GetShadowKind() const override;
  // 0.4 while a highlighter.
  bool GetOpacityOverride(float& opacity) const override;

  // The frame rectangle plus the paint margins.
  Rect GetBounds(const IConversions& conversions) const override;

  bool IsMovable() const override;
  bool IsDraggable() const override;
  void BeginMove(const Point& point) override;
  void Move(const Point& point) override;
  void EndMove() override;
  void CancelMove() override;
  void MoveBy(const Point& offset) override;

  // One selection frame around the drawn box, or nothing when it cannot be made.
  std::vector<std::shared_ptr<ISceneElement>> CreateMarkers(
      const std::shared_ptr<IVisualsFactory>& visuals_factory) override;

  // The drawn box: the measured points moved by the move offset, grown by half the drawn
  // width, the shadow below.
  Rect GetFrameRect() const override;

 protected:
  // Every point turns; nothing is notified and the selection frame is not refreshed.
  void Turn(const Matrix4& matrix) override;

 private:
  static bool HighlightsFor(const IKeyboardInputBlock& keyboard);
  void Measure();

  std::shared_ptr<IBrushRenderer> renderer_;
  Rect cached_bounds_;
  bool highlighter_ = false;
  bool being_drawn_ = true;
  std::vector<Point> points_;
  Point move_grab_point_;
  Point move_offset_;
};

}  // namespace velmora
