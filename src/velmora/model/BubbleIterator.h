#pragma once

#include <memory>

#include "velmora/model/IStageIterator.h"

namespace velmora {

class Arrow;
class Text;

// Walks a bubble's parts: the arrow, then the text; a missing part ends the walk there.
class BubbleIterator : public IStageIterator {
 public:
  BubbleIterator(const std::shared_ptr<Arrow>& arrow, const std::shared_ptr<Text>& text);

  bool HasCurrent() const override;
  ISceneElement* GetCurrent() const override;
  void Next() override;

 private:
  int position_ = 0;
  std::shared_ptr<Arrow> arrow_;
  std::shared_ptr<Text> text_;
};

}  // namespace velmora
