#pragma once

#include "velmora/model/IHasProperties.h"

namespace velmora {

// For elements without drawing properties: opaque black, no shadow, width 1; setters ignored.
class NotHasProperties : public virtual IHasProperties {
 public:
  bool HasProperties() const override { return false; }
  Color GetColor() const override { return Color(0.0f, 0.0f, 0.0f, 1.0f); }
  void SetColor(const Color&) override {}
  bool GetShadow() const override { return false; }
  void SetShadow(bool) override {}
  float GetLineWidth() const override { return 1.0f; }
  void SetLineWidth(float) override {}
};

}  // namespace velmora
