#pragma once

#include <cstdint>

#include "velmora/model/Changeable.h"
#include "velmora/model/IShape.h"
#include "velmora/model/ShapeIdBase.h"
#include "velmora/model/ShapeProperties.h"
#include "velmora/model/ZOrdered.h"

namespace velmora {

// The base of the drawing shapes (line, arrow, rectangle, oval, pencil, text): identity, change
// notification, z-order, and colour, line width (stage units) and shadow.
//
// A concrete shape adds the capabilities it refuses (NotEditable, NotHasTarget, ...) and, when
// it has markers, Manipulable; it derives std::enable_shared_from_this to hand itself to its
// markers. It implements everything Shape leaves open: IRenderable, IRotatable, IsReady,
// IBound (finish GetBounds with AddPaintMargins), IInputReceiver, IMovable, ISelectable and
// GetVisualKind. Conventions a shape keeps:
//   - NotifyChangedForRender while a drag is under way, NotifyChangedPermanently once a change
//     has settled (end of a creation, move or marker drag, property change, undo);
//   - NotifyNeedRefreshMarkers after every change of its geometry when it has markers;
//   - modifier triggers are read from the keyboard block only while drawing or resizing;
//   - it never records undo commands itself: the editing states do that around its operations.
//
// Which mixins each shape combines (a capability not listed comes from the shape itself):
//   line, arrow, rectangle, oval: Shape, NotEditable, NotHasTarget, Manipulable
//   pencil stroke:                Shape, NotEditable, Manipulable, NotHasTarget
//   text:                         Shape, Manipulable, NotHasTarget, NotInputReceiver
//   blur:    IShape, ShapeIdBase, Changeable, NotEditable, NotHasProperties, NotHasTarget,
//            NotMovable, ZOrdered, Manipulable
//   picture: IShape, ShapeIdBase, NotEditable, Manipulable, NotHasTarget, NotInputReceiver,
//            NotHasProperties, Changeable, ZOrdered
// RaisesOnSelect is true for line, arrow, rectangle, oval, pencil, text and bubble; false for
// picture and blur (the picture is draggable but not movable). Selection frames are drawn 3 view
// pixels outside the frame rectangle for the pencil and the text, on it for blur and picture.
class Shape : public IShape, public ShapeIdBase, public Changeable, public ZOrdered {
 public:
  Shape(std::uint16_t id, const ShapeProperties& properties);

  bool HasProperties() const override;
  Color GetColor() const override;
  // Setters store the value and notify a permanent change.
  void SetColor(const Color& color) override;
  bool GetShadow() const override;
  void SetShadow(bool shadow) override;
  float GetLineWidth() const override;
  void SetLineWidth(float width) override;

 protected:
  const ShapeProperties& GetProperties() const { return properties_; }
  ShapeProperties& MutableProperties() { return properties_; }

 private:
  ShapeProperties properties_;
};

}  // namespace velmora
