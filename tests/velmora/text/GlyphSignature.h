#pragma once

#include <string>

#include "velmora/text/IGlyph.h"

namespace velmora_test {

// Metrics and drawn coverage of a glyph as one text: two glyphs are the same drawing exactly
// when their signatures are equal.
std::string GlyphSignature(const velmora::IGlyph& glyph);

}  // namespace velmora_test
