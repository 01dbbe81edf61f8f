/*
 * Steps a counter over the arrow (0) and the text (1), sharing ownership so that both outlive the
 * walk. The end is simply a null GetCurrent, reached at position 2 or at a missing part.
 */
#include "velmora/model/BubbleIterator.h"

#include "velmora/model/Arrow.h"
#include "velmora/model/Text.h"

namespace velmora {

BubbleIterator::BubbleIterator(const std::shared_ptr<Arrow>& arrow,
                               const std::shared_ptr<Text>& text)
    : arrow_(arrow), text_(text) {}

bool BubbleIterator::HasCurrent() const { return GetCurrent() != nullptr; }

ISceneElement* BubbleIterator::GetCurrent() const {
  switch (position_) {
    case 0:
      return arrow_.get();
    case 1:
      return text_.get();
    default:
      return nullptr;
  }
}

void BubbleIterator::Next() { ++position_; }

}  // namespace velmora
