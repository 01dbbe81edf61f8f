/*
 * Converts between stage, image and view coordinates from one fixed set of values. Image
 * coordinates are the hub: stage to image takes off the frame's minimum corner and applies the
 * axis scales, image to view applies the zoom, and longer conversions chain these steps. The view
 * offsets enter only in ViewPointToStage, StagePointToView and the view and image matrices. The
 * inverse directions divide, so scales, zoom and display scale factor must not be zero.
 */
#include "velmora/model/Conversions.h"

#include <cmath>

namespace velmora {

Conversions::Conversions(const Values& values) : values_(values) {
  // Replaces the raw offsets copied by the initialiser, before the matrices below read them.
  values_.x_offset = std::round(values.x_offset);
  values_.y_offset = std::round(values.y_offset);
  window_matrix_ = Matrix4::MakeProjection(values_.window_size);
  const Matrix4 translation = Matrix4::MakeTranslation(values_.x_offset, values_.y_offset, 0.0f);
  view_matrix_ = Matrix4::Multiply(translation, window_matrix_);
  // Built on view_matrix_, so it must come after it; it carries the offsets as well as the zoom.
  image_matrix_ =
      Matrix4::Multiply(Matrix4::MakeScale(values_.zoom, values_.zoom, 1.0f), view_matrix_);
}

const ConversionsValues& Conversions::GetValues() const { return values_; }

const Matrix4& Conversions::GetViewMatrix() const { return view_matrix_; }
const Matrix4& Conversions::GetImageMatrix() const { return image_matrix_; }
const Matrix4& Conversions::GetWindowMatrix() const { return window_matrix_; }
Rect Conversions::GetFrameRect() const { return values_.frame_rect; }
Size Conversions::GetWindowSize() const { return values_.window_size; }
float Conversions::GetScale() const { return values_.zoom; }
float Conversions::GetBackingScaleFactor() const { return values_.backing_scale_factor; }
float Conversions::GetDisplayScaleFactor() const { return values_.display_scale_factor; }

// With a frame minimum of 10 and scale_x 2, stage x 15 gives (15 - 10) * 2 = 10.
float Conversions::StageXToImage(float x) const {
  return (x - values_.frame_rect.min.x) * values_.scale_x;
}
float Conversions::StageYToImage(float y) const {
  return (y - values_.frame_rect.min.y) * values_.scale_y;
}
// A length belongs to no axis, so it takes the mean of both scales: 10 with scales 2 and 4 gives
// 10 * 6 * 0.5 = 30.
float Conversions::StageLengthToImage(float length) const {
  return length * (values_.scale_x + values_.scale_y) * 0.5f;
}
// A width is a difference of two positions, in which the frame's minimum cancels out, so only the
// scale applies.
float Conversions::StageWidthToImage(float width) const { return width * values_.scale_x; }
float Conversions::StageHeightToImage(float height) const { return height * values_.scale_y; }
// Reverses StageXToImage step by step: 10 / 2 + 10 = 15 with the same numbers.
float Conversions::ImageXToStage(float x) const {
  return x / values_.scale_x + values_.frame_rect.min.x;
}
float Conversions::ImageYToStage(float y) const {
  return y / values_.scale_y + values_.frame_rect.min.y;
}
float Conversions::ImageLengthToStage(float length) const {
  return length / ((values_.scale_x + values_.scale_y) * 0.5f);
}
float Conversions::ImageWidthToStage(float width) const { return width / values_.scale_x; }
float Conversions::ImageHeightToStage(float height) const { return height / values_.scale_y; }
float Conversions::ImageXToView(float x) const { return x * values_.zoom; }
float Conversions::ImageYToView(float y) const { return y * values_.zoom; }
float Conversions::ImageLengthToView(float length) const { return length * values_.zoom; }
float Conversions::ViewXToImage(float x) const { return x / values_.zoom; }
float Conversions::ViewYToImage(float y) const { return y / values_.zoom; }
float Conversions::ViewLengthToImage(float length) const { return length / values_.zoom; }

// The offset is in view units, so it comes off before the zoom is divided out. View x 50 with
// offset 10, zoom 2, scale_x 2 and frame minimum 5 gives 40, then 20, then 20 / 2 + 5 = 15.
Point Conversions::ViewPointToStage(const ScreenPoint& point) const {
  return Point{ImageXToStage(ViewXToImage(static_cast<float>(point.x) - values_.x_offset)),
               ImageYToStage(ViewYToImage(static_cast<float>(point.y) - values_.y_offset))};
}

// Rounds before adding the offset, which is whole already, so the cast has no fraction to cut off.
// Halves round away from zero: 2.5 becomes 3.
ScreenPoint Conversions::StagePointToView(const Point& point) const {
  return ScreenPoint{static_cast<std::int32_t>(std::round(ImageXToView(StageXToImage(point.x))) +
                                               values_.x_offset),
                     static_cast<std::int32_t>(std::round(ImageYToView(StageYToImage(point.y))) +
                                               values_.y_offset)};
}

Point Conversions::StagePointToZoomedImage(const Point& point) const {
  return Point{ImageXToView(StageXToImage(point.x)), ImageYToView(StageYToImage(point.y))};
}

Point Conversions::StagePointToImage(const Point& point) const {
  return Point{StageXToImage(point.x), StageYToImage(point.y)};
}

Point Conversions::ImagePointToStage(const Point& point) const {
  return Point{ImageXToStage(point.x), ImageYToStage(point.y)};
}

// The corners are ordered again after conversion, since a negative scale would swap them.
Rect Conversions::StageRectToImage(const Rect& rect) const {
  return Rect::Normalized(StagePointToImage(rect.min), StagePointToImage(rect.max));
}

Rect Conversions::StageRectToZoomedImage(const Rect& rect) const {
  return Rect::Normalized(StagePointToZoomedImage(rect.min), StagePointToZoomedImage(rect.max));
}

float Conversions::ViewLengthToStage(float length) const {
  return ImageLengthToStage(ViewLengthToImage(length));
}

float Conversions::StageLengthToView(float length) const {
  return ImageLengthToView(StageLengthToImage(length));
}

// With a display scale factor of 2, zoom 1 and both axis scales 1, a length of 3 becomes 6 on the
// stage.
float Conversions::PointLengthToStage(float length) const {
  return ViewLengthToStage(length * values_.display_scale_factor);
}

float Conversions::StageLengthToPoint(float length) const {
  return StageLengthToView(length) / values_.display_scale_factor;
}

// Only the line width depends on the view: it is taken as a point length, so its stage width
// shrinks as the zoom grows.
ShapeProperties Conversions::ToShapeProperties(const EditorProperties& properties) const {
  ShapeProperties result;
  result.line_width = PointLengthToStage(static_cast<float>(properties.line_width.GetValue()));
  result.color = properties.color;
  result.shadow = properties.shadow;
  return result;
}

}  // namespace velmora
