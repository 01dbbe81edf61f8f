#include "velmora/doubles/FakeFontChain.h"

#include <memory>

namespace velmora_test {

std::shared_ptr<velmora::IGlyph> FakeFontChain::GetGlyph(std::uint32_t font_size,
                                                         std::uint32_t code, float) {
  requests.emplace_back(font_size, code);
  if (failing.count(code) != 0) return {};
  const auto found = metrics.find(code);
  return std::make_shared<FakeGlyph>(code, font_size,
                                     found != metrics.end() ? found->second : default_metrics,
                                     not_ready.count(code) == 0, glyph_memory_size);
}

}  // namespace velmora_test
