/*
 * Implements the selection interface for elements that cannot be selected: both queries answer
 * false and the marker list is empty.
 */
#pragma once

#include "velmora/model/ISelectable.h"

namespace velmora {

class NotSelectable : public virtual ISelectable {
 public:
  bool IsSelectable() const override { return false; }
  bool RaisesOnSelect() const override { return false; }
  std::vector<std::shared_ptr<ISceneElement>> CreateMarkers(
      const std::shared_ptr<IVisualsFactory>&) override {
    return {};
  }
};

}  // namespace velmora
