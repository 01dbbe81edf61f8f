#pragma once

#include <cstdint>

#include "velmora/model/ShapeElement.h"
#include "velmora/model/ShapeProperties.h"

namespace velmora {

// The base of the drawing shapes (line, arrow, rectangle, oval, pencil, text): a shape element
// with colour, line width (stage units) and shadow, drawn with a shadow when it has one and
// raised above the others when selected.
class Shape : public ShapeElement {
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

  // 1 (a shape shadow) when the shadow is on.
  int GetShadowKind() const override;
  bool RaisesOnSelect() const override;

 protected:
  const ShapeProperties& GetProperties() const { return properties_; }
  ShapeProperties& MutableProperties() { return properties_; }

 private:
  ShapeProperties properties_;
};

}  // namespace velmora
