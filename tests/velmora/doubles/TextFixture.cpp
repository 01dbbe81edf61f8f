/*
 * Supplies text tests with decoded code points and with a conversions snapshot whose frame can be
 * moved, scaled and zoomed.
 */
#include "velmora/doubles/TextFixture.h"

namespace velmora_test {

velmora::CodePoints Utf32(const std::string& utf8) {
  velmora::CodePoints result;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    // Keeps the payload bits of the lead byte. For the bytes E2 82 AC the length is 3 and the mask
    // 0x0F, so code goes 0x2, 0x82, 0x20AC. The text must be well-formed UTF-8.
    std::uint32_t code = length == 1 ? lead : lead & (0x3F >> (length - 1));
    for (int k = 1; k < length; ++k) code = (code << 6) | (utf8[i + k] & 0x3F);
    result.push_back(code);
    i += static_cast<std::size_t>(length);
  }
  return result;
}

velmora::Conversions TextConversions(float scale, float zoom, float frame_x, float frame_y) {
  velmora::Conversions::Values values;
  values.frame_rect = velmora::Rect(frame_x, frame_y, frame_x + 400, frame_y + 300);
  values.window_size = velmora::Size(800, 600);
  values.scale_x = scale;
  values.scale_y = scale;
  values.zoom = zoom;
  return velmora::Conversions(values);
}

}  // namespace velmora_test
