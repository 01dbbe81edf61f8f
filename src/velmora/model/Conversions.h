/*
 * Declares a conversion snapshot that cannot change through its interface: the values are copied
 * in and the public methods are const. An object therefore goes on giving the same answers after
 * the view has moved on, and a caller that needs the current view must get a new one.
 */
#pragma once

#include "velmora/model/ConversionsValues.h"
#include "velmora/model/IConversions.h"

namespace velmora {

// The snapshot made by the visible positioning; its matrices are computed at construction.
class Conversions : public IConversions {
 public:
  using Values = ConversionsValues;

  // The offsets are rounded to the nearest whole number.
  explicit Conversions(const Values& values);

  // The offsets in here are the rounded ones, so they can differ from those passed to the
  // constructor.
  const ConversionsValues& GetValues() const override;

  // The matrices are returned as references into this object and must not be used after it is
  // gone.
  const Matrix4& GetViewMatrix() const override;
  const Matrix4& GetImageMatrix() const override;
  const Matrix4& GetWindowMatrix() const override;
  Rect GetFrameRect() const override;
  Size GetWindowSize() const override;
  float GetScale() const override;
  float GetBackingScaleFactor() const override;
  float GetDisplayScaleFactor() const override;
  float StageXToImage(float x) const override;
  float StageYToImage(float y) const override;
  float StageLengthToImage(float length) const override;
  float StageWidthToImage(float width) const override;
  float StageHeightToImage(float height) const override;
  float ImageXToStage(float x) const override;
  float ImageYToStage(float y) const override;
  float ImageLengthToStage(float length) const override;
  float ImageWidthToStage(float width) const override;
  float ImageHeightToStage(float height) const override;
  float ImageXToView(float x) const override;
  float ImageYToView(float y) const override;
  float ImageLengthToView(float length) const override;
  float ViewXToImage(float x) const override;
  float ViewYToImage(float y) const override;
  float ViewLengthToImage(float length) const override;
  Point ViewPointToStage(const ScreenPoint& point) const override;
  // Gives whole numbers, so going back through ViewPointToStage can miss the starting point
  // slightly.
  ScreenPoint StagePointToView(const Point& point) const override;
  // Applies the zoom but neither the view offsets nor the rounding of StagePointToView.
  Point StagePointToZoomedImage(const Point& point) const override;
  Point StagePointToImage(const Point& point) const override;
  Point ImagePointToStage(const Point& point) const override;
  Rect StageRectToImage(const Rect& rect) const override;
  Rect StageRectToZoomedImage(const Rect& rect) const override;
  float ViewLengthToStage(float length) const override;
  float StageLengthToView(float length) const override;
  // Uses the display scale factor; the backing one takes part in no conversion.
  float PointLengthToStage(float length) const override;
  float StageLengthToPoint(float length) const override;
  ShapeProperties ToShapeProperties(const EditorProperties& properties) const override;

 private:
  // The matrices below are derived from these values once, so changing a value later would leave
  // them out of step.
  ConversionsValues values_;
  Matrix4 image_matrix_;
  Matrix4 view_matrix_;
  Matrix4 window_matrix_;
};

}  // namespace velmora
