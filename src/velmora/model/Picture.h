#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "velmora/Point.h"
#include "velmora/Rect.h"
#include "velmora/Rotation.h"
#include "velmora/model/CornerShape.h"
#include "velmora/model/NotEditable.h"
#include "velmora/model/NotHasProperties.h"
#include "velmora/model/NotInputReceiver.h"
#include "velmora/model/ReshapableShape.h"

namespace velmora {

class IPictureRenderer;

// An image placed over the edited image (pasted, dropped or captured while editing). It arrives
// with its rectangle; its corner markers resize it keeping that rectangle's aspect ratio, never
// below 10 x 10 stage units (or its initial size when that is smaller). A drag moves it only once
// it is selected. Its pixels live in its renderer; it turns with the image in quarter turns.
class Picture : public CornerShape<ReshapableShape<ShapeElement>>,
                public NotEditable,
                public NotInputReceiver,
                public NotHasProperties {
 public:
  Picture(std::uint16_t id, const Rect& rect, const std::shared_ptr<IPictureRenderer>& renderer);

  bool IsReady() const override;
  int GetVisualKind() const override;

  void Render(const IConversions& conversions) override;
  void RenderForHit(const IConversions& conversions) override;

  // The rectangle itself, without margins.
  Rect GetBounds(const IConversions& conversions) const override;

  // Not moved by a drag that selects it, only by one that starts while it is selected.
  bool IsMovable() const override;

  // The orientation of the pixels turns too.
  void RotateCounterclockwise(const Matrix4& matrix) override;
  void RotateClockwise(const Matrix4& matrix) override;

  // A selection frame and the NW, NE, SW and SE markers, or nothing when one cannot be made.
  std::vector<std::shared_ptr<ISceneElement>> CreateMarkers(
      const std::shared_ptr<IVisualsFactory>& visuals_factory) override;

  Rect GetFrameRect() const override;

 protected:
  // Resizes about the corner that stays, keeping the aspect ratio of the rectangle at the start
  // of the marker drag; the longer side follows the pointer. No modifier changes this.
  void MoveCorner(const Point& point, float x_side, float y_side,
                  const IKeyboardInputBlock& keyboard) override;

 private:
  using Base = CornerShape<ReshapableShape<ShapeElement>>;

  std::shared_ptr<IPictureRenderer> renderer_;
  Rotation rotation_;
  float minimum_width_ = 0.0f;
  float minimum_height_ = 0.0f;
};

}  // namespace velmora
