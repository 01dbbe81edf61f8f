/*
 * Counts render calls and answers hit reads from the table the test filled.
 */
#include "velmora/doubles/FakeRenderer.h"

namespace velmora_test {

velmora::ResultCode FakeRenderer::Render(
    const std::shared_ptr<velmora::IConversions>& conversions) {
  // Without conversions the call fails and is not counted.
  if (!conversions) return velmora::result::kEmptyComposite;
  ++renders;
  return velmora::result::kDone;
}

bool FakeRenderer::ReadHit(std::uint32_t x, std::uint32_t y, int& kind, std::uint16_t& id,
                           std::uint8_t& sub_id) {
  // The out parameters keep the caller's values on this path.
  if (!readable) return false;
  const auto found = hits.find({static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)});
  const HitKey key = found == hits.end() ? HitKey{} : found->second;
  kind = key.kind;
  id = key.id;
  sub_id = key.sub_id;
  return true;
}

}  // namespace velmora_test
