/*
 * Steps through a range of entries with two vector iterators; at the end GetCurrent answers null
 * and further Next calls do nothing.
 */
#include "velmora/model/VectorBasedIterator.h"

namespace velmora {

VectorBasedIterator::VectorBasedIterator(Entries::const_iterator begin, Entries::const_iterator end)
    : current_(begin), end_(end) {}

bool VectorBasedIterator::HasCurrent() const { return current_ != end_; }

ISceneElement* VectorBasedIterator::GetCurrent() const {
  return current_ != end_ ? current_->element.get() : nullptr;
}

void VectorBasedIterator::Next() {
  if (current_ != end_) ++current_;
}

}  // namespace velmora
