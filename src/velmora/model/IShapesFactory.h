#pragma once

#include <memory>

#include "velmora/ICheckable.h"
#include "velmora/Rect.h"
#include "velmora/model/ShapeProperties.h"

namespace velmora {

class IImage;
class IShape;
class IVisiblePositioning;

// Makes the user's shapes. Each creation answers the new shape, or an empty pointer.
class IShapesFactory : public ICheckable {
 public:
  virtual std::shared_ptr<IShape> CreatePicture(IImage* image, const Rect& initial_rect) = 0;
  virtual std::shared_ptr<IShape> CreateLine(const ShapeProperties& properties) = 0;
  virtual std::shared_ptr<IShape> CreateOval(const ShapeProperties& properties) = 0;
  virtual std::shared_ptr<IShape> CreateRectangle(const ShapeProperties& properties) = 0;
  virtual std::shared_ptr<IShape> CreateBrush(const ShapeProperties& properties) = 0;
  virtual std::shared_ptr<IShape> CreateArrow(const ShapeProperties& properties) = 0;
  // Given the frame rectangle of the image.
  virtual std::shared_ptr<IShape> CreateBlur(const Rect& frame_rect) = 0;
  // side: 0 for a free text, 1 to 4 for the text of a bubble.
  virtual std::shared_ptr<IShape> CreateText(
      const ShapeProperties& properties, const Point& anchor, int side,
      const std::shared_ptr<IVisiblePositioning>& visible_positioning) = 0;
  virtual std::shared_ptr<IShape> CreateBubble(const ShapeProperties& properties) = 0;
};

}  // namespace velmora
