#include "velmora/model/Shape.h"

namespace velmora {

Shape::Shape(std::uint16_t id, const ShapeProperties& properties)
    : ShapeIdBase(id), properties_(properties) {}

bool Shape::HasProperties() const { return true; }

Color Shape::GetColor() const { return properties_.color; }

void Shape::SetColor(const Color& color) {
  properties_.color = color;
  NotifyChangedPermanently();
}

bool Shape::GetShadow() const { return properties_.shadow; }

void Shape::SetShadow(bool shadow) {
  properties_.shadow = shadow;
  NotifyChangedPermanently();
}

float Shape::GetLineWidth() const { return properties_.line_width; }

void Shape::SetLineWidth(float width) {
  properties_.line_width = width;
  NotifyChangedPermanently();
}

}  // namespace velmora
