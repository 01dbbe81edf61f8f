#pragma once

#include <memory>
#include <vector>

#include "velmora/model/IStageIterator.h"

namespace velmora {

// Walks a stage's entries from the bottom up. Owns nothing: valid only while the stage it came
// from is not changed.
class VectorBasedIterator : public IStageIterator {
 public:
  struct Entry {
    std::shared_ptr<ISceneElement> element;
    // A front-stage entry that returns to the back stage when the front stage is cleared.
    bool keep = false;
  };
  using Entries = std::vector<Entry>;

  VectorBasedIterator(Entries::const_iterator begin, Entries::const_iterator end);

  bool HasCurrent() const override;
  ISceneElement* GetCurrent() const override;
  void Next() override;

 private:
  Entries::const_iterator current_;
  Entries::const_iterator end_;
};

}  // namespace velmora
