#pragma once

#include <memory>

namespace velmora {

class IManipulable;
class ISceneElement;

// Only markers have targets: the element they belong to and the element whose marker
// operations they call.
class IHasTarget {
 public:
  virtual ~IHasTarget() = default;
  virtual bool HasTarget() const = 0;
  virtual bool HasManipulableTarget() const = 0;
  virtual std::shared_ptr<ISceneElement> GetTarget() const = 0;
  virtual std::shared_ptr<IManipulable> GetManipulableTarget() const = 0;
};

}  // namespace velmora
