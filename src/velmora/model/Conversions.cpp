#include "velmora/model/Conversions.h"

#include <cmath>

namespace velmora {

Conversions::Conversions(const Values& values)
    : frame_rect_(values.frame_rect),
      window_size_(values.window_size),
      scale_x_(values.scale_x),
      scale_y_(values.scale_y),
      zoom_(values.zoom),
      x_offset_(std::round(values.x_offset)),
      y_offset_(std::round(values.y_offset)),
      backing_scale_factor_(values.backing_scale_factor),
      display_scale_factor_(values.display_scale_factor) {
  window_matrix_ = Matrix4::MakeProjection(window_size_);
  const Matrix4 translation = Matrix4::MakeTranslation(x_offset_, y_offset_, 0.0f);
  view_matrix_ = Matrix4::Multiply(translation, window_matrix_);
  image_matrix_ = Matrix4::Multiply(Matrix4::MakeScale(zoom_, zoom_, 1.0f), view_matrix_);
}

const Matrix4& Conversions::GetViewMatrix() const { return view_matrix_; }
const Matrix4& Conversions::GetImageMatrix() const { return image_matrix_; }
const Matrix4& Conversions::GetWindowMatrix() const { return window_matrix_; }
Rect Conversions::GetFrameRect() const { return frame_rect_; }
Size Conversions::GetWindowSize() const { return window_size_; }
float Conversions::GetScale() const { return zoom_; }
float Conversions::GetBackingScaleFactor() const { return backing_scale_factor_; }
float Conversions::GetDisplayScaleFactor() const { return display_scale_factor_; }

float Conversions::StageXToImage(float x) const { return (x - frame_rect_.min.x) * scale_x_; }
float Conversions::StageYToImage(float y) const { return (y - frame_rect_.min.y) * scale_y_; }
float Conversions::StageLengthToImage(float length) const {
  return length * (scale_x_ + scale_y_) * 0.5f;
}
float Conversions::StageWidthToImage(float width) const { return width * scale_x_; }
float Conversions::StageHeightToImage(float height) const { return height * scale_y_; }
float Conversions::ImageXToStage(float x) const { return x / scale_x_ + frame_rect_.min.x; }
float Conversions::ImageYToStage(float y) const { return y / scale_y_ + frame_rect_.min.y; }
float Conversions::ImageLengthToStage(float length) const {
  return length / ((scale_x_ + scale_y_) * 0.5f);
}
float Conversions::ImageWidthToStage(float width) const { return width / scale_x_; }
float Conversions::ImageHeightToStage(float height) const { return height / scale_y_; }
float Conversions::ImageXToView(float x) const { return x * zoom_; }
float Conversions::ImageYToView(float y) const { return y * zoom_; }
float Conversions::ImageLengthToView(float length) const { return length * zoom_; }
float Conversions::ViewXToImage(float x) const { return x / zoom_; }
float Conversions::ViewYToImage(float y) const { return y / zoom_; }
float Conversions::ViewLengthToImage(float length) const { return length / zoom_; }

Point Conversions::ViewPointToStage(const ScreenPoint& point) const {
  return Point{ImageXToStage(ViewXToImage(static_cast<float>(point.x) - x_offset_)),
               ImageYToStage(ViewYToImage(static_cast<float>(point.y) - y_offset_))};
}

ScreenPoint Conversions::StagePointToView(const Point& point) const {
  return ScreenPoint{
      static_cast<std::int32_t>(std::round(ImageXToView(StageXToImage(point.x))) + x_offset_),
      static_cast<std::int32_t>(std::round(ImageYToView(StageYToImage(point.y))) + y_offset_)};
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

float Conversions::PointLengthToStage(float length) const {
  return ViewLengthToStage(length * display_scale_factor_);
}

float Conversions::StageLengthToPoint(float length) const {
  return StageLengthToView(length) / display_scale_factor_;
}

ShapeProperties Conversions::ToShapeProperties(const EditorProperties& properties) const {
  ShapeProperties result;
  result.line_width = PointLengthToStage(static_cast<float>(properties.line_width.GetValue()));
  result.color = properties.color;
  result.shadow = properties.shadow;
  return result;
}

}  // namespace velmora
