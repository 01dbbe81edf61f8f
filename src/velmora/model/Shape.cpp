/*
 * Answers the property queries of a drawing shape from its own ShapeProperties copy. The setters
 * write before they notify, so a listener that reads the shape back gets the new value, and they
 * notify even when the value stays the same.
 */
#include "velmora/model/Shape.h"

namespace velmora {

Shape::Shape(std::uint16_t id, const ShapeProperties& properties)
    : ShapeElement(id), properties_(properties) {}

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

int Shape::GetShadowKind() const { return GetShadow() ? 1 : 0; }

bool Shape::RaisesOnSelect() const { return true; }

}  // namespace velmora
