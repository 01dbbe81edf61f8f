#pragma once

#include <memory>
#include <vector>

namespace velmora {

class ISceneElement;
class IVisualsFactory;

class ISelectable {
 public:
  virtual ~ISelectable() = default;
  virtual bool IsSelectable() const = 0;
  // True when selecting the element brings it to the top (and records a z-order change).
  virtual bool RaisesOnSelect() const = 0;
  // Markers or one selection frame shown while selected; empty when any cannot be made.
  virtual std::vector<std::shared_ptr<ISceneElement>> CreateMarkers(
      const std::shared_ptr<IVisualsFactory>& visuals_factory) = 0;
};

}  // namespace velmora
