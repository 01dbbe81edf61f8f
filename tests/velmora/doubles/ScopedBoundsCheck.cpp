#include "velmora/doubles/ScopedBoundsCheck.h"

#include "velmora/doubles/ExactText.h"
#include "velmora/model/UnionBoundsCache.h"

namespace velmora_test {

namespace {
std::string BoundsText(bool any, const velmora::Rect& bounds) {
  return any ? ExactText(bounds) : "none";
}
}  // namespace

ScopedBoundsCheck::ScopedBoundsCheck() {
  velmora::UnionBoundsCache::SetCheck([this](bool cached_any, const velmora::Rect& cached,
                                             bool walked_any, const velmora::Rect& walked) {
    ++answers;
    const std::string cached_text = BoundsText(cached_any, cached);
    const std::string walked_text = BoundsText(walked_any, walked);
    if (cached_text != walked_text) {
      differences.push_back("cached " + cached_text + ", walked " + walked_text);
    }
  });
}

ScopedBoundsCheck::~ScopedBoundsCheck() { velmora::UnionBoundsCache::SetCheck(nullptr); }

}  // namespace velmora_test
