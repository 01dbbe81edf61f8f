#pragma once

#include "velmora/EditorProperties.h"
#include "velmora/Matrix4.h"
#include "velmora/Point.h"
#include "velmora/Rect.h"
#include "velmora/ScreenPoint.h"
#include "velmora/Size.h"
#include "velmora/model/ConversionsValues.h"
#include "velmora/model/ShapeProperties.h"

namespace velmora {

// An immutable snapshot of frame rectangle, image scales, window size, zoom, scroll offsets and
// scale factors, with the conversions between the three spaces:
//   stage: the scene's space, where every shape's geometry is stored;
//   image: pixels of the result image, image = (stage - frame minimum) * scale per axis;
//   view:  pixels of the editor's window, view = image * zoom + offset.
// All spaces have y growing upwards. A snapshot does not follow later changes.
class IConversions {
 public:
  virtual ~IConversions() = default;

  // What the snapshot was made from: snapshots with equal values convert alike.
  virtual const ConversionsValues& GetValues() const = 0;

  // For geometry in zoomed image pixels: translation by the rounded offsets, then projection.
  virtual const Matrix4& GetViewMatrix() const = 0;
  // For geometry in image pixels: zoom, translation, projection.
  virtual const Matrix4& GetImageMatrix() const = 0;
  // For geometry in view pixels: the projection of the window size.
  virtual const Matrix4& GetWindowMatrix() const = 0;
  virtual Rect GetFrameRect() const = 0;
  virtual Size GetWindowSize() const = 0;
  // The zoom: view pixels per image pixel.
  virtual float GetScale() const = 0;
  virtual float GetBackingScaleFactor() const = 0;
  virtual float GetDisplayScaleFactor() const = 0;

  virtual float StageXToImage(float x) const = 0;
  virtual float StageYToImage(float y) const = 0;
  // Lengths use the mean of the two image scales.
  virtual float StageLengthToImage(float length) const = 0;
  virtual float StageWidthToImage(float width) const = 0;
  virtual float StageHeightToImage(float height) const = 0;
  virtual float ImageXToStage(float x) const = 0;
  virtual float ImageYToStage(float y) const = 0;
  virtual float ImageLengthToStage(float length) const = 0;
  virtual float ImageWidthToStage(float width) const = 0;
  virtual float ImageHeightToStage(float height) const = 0;
  // Image to view and back multiply or divide by the zoom only; the offsets are not applied.
  virtual float ImageXToView(float x) const = 0;
  virtual float ImageYToView(float y) const = 0;
  virtual float ImageLengthToView(float length) const = 0;
  virtual float ViewXToImage(float x) const = 0;
  virtual float ViewYToImage(float y) const = 0;
  virtual float ViewLengthToImage(float length) const = 0;

  // A window pixel to the stage, taking the rounded offsets off first.
  virtual Point ViewPointToStage(const ScreenPoint& point) const = 0;
  // A stage point to the window pixel it shows on (rounded, plus the rounded offsets).
  virtual ScreenPoint StagePointToView(const Point& point) const = 0;
  // A stage point to image pixels times the zoom, without offsets.
  virtual Point StagePointToZoomedImage(const Point& point) const = 0;
  virtual Point StagePointToImage(const Point& point) const = 0;
  virtual Point ImagePointToStage(const Point& point) const = 0;
  // Both corners converted, then normalised.
  virtual Rect StageRectToImage(const Rect& rect) const = 0;
  virtual Rect StageRectToZoomedImage(const Rect& rect) const = 0;
  virtual float ViewLengthToStage(float length) const = 0;
  virtual float StageLengthToView(float length) const = 0;
  // Lengths in points on the screen (the display scale factor applies).
  virtual float PointLengthToStage(float length) const = 0;
  virtual float StageLengthToPoint(float length) const = 0;
  // The properties of a new shape: the editor's width (points on the screen) in stage units.
  virtual ShapeProperties ToShapeProperties(const EditorProperties& properties) const = 0;
};

}  // namespace velmora
