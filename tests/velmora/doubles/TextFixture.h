#pragma once

#include <memory>
#include <string>

#include "velmora/doubles/FakeFontChain.h"
#include "velmora/model/Conversions.h"
#include "velmora/model/TextBuffer.h"
#include "velmora/text/FontCache.h"

namespace velmora_test {

// Code points of a UTF-8 text.
velmora::CodePoints Utf32(const std::string& utf8);

// A conversions snapshot of a 400 x 300 image: frame from (frame_x, frame_y), the given
// image scale on both axes and zoom.
velmora::Conversions TextConversions(float scale = 1.0f, float zoom = 1.0f, float frame_x = 0.0f,
                                     float frame_y = 0.0f);

// Made-up glyphs (advance 10, box 8 x 10 on the baseline; line 20, ascender 14, descender 6)
// through a real font cache.
struct FakeFonts {
  std::shared_ptr<FakeFontChain> chain = std::make_shared<FakeFontChain>();
  std::shared_ptr<velmora::FontCache> cache = std::make_shared<velmora::FontCache>(chain);
};

}  // namespace velmora_test
