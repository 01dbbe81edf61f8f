#pragma once

#include "velmora/text/Font.h"

namespace velmora {

// A font read by FreeType from a file (face 0). A file that is missing or not a font leaves
// the font unloaded: IsReady answers false and the chain refuses it.
class FontFromFile : public Font {
 public:
  FontFromFile(FreeTypeLibrary library, const char* path);
};

}  // namespace velmora
