#pragma once

#include "velmora/Color.h"

namespace velmora {

// Colour, shadow and line width (stage units) of a drawing shape. Setters notify a permanent
// change.
class IHasProperties {
 public:
  virtual ~IHasProperties() = default;
  virtual bool HasProperties() const = 0;
  virtual Color GetColor() const = 0;
  virtual void SetColor(const Color& color) = 0;
  virtual bool GetShadow() const = 0;
  virtual void SetShadow(bool shadow) = 0;
  virtual float GetLineWidth() const = 0;
  virtual void SetLineWidth(float width) = 0;
};

}  // namespace velmora
