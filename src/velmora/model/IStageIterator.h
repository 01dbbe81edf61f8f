#pragma once

namespace velmora {

class ISceneElement;

// Walks the elements of a stage bottom to top, or the children of a composite element. Valid
// only while what it walks is not changed.
class IStageIterator {
 public:
  virtual ~IStageIterator() = default;
  virtual bool HasCurrent() const = 0;
  // The element at the current position; valid while its stage holds it.
  virtual ISceneElement* GetCurrent() const = 0;
  virtual void Next() = 0;
};

}  // namespace velmora
