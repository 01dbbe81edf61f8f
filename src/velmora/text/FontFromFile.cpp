/*
 * Opens the first face of a font file with FreeType and hands it to the base class, which receives
 * a face only when the open succeeded.
 */
#include "velmora/text/FontFromFile.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>

#include "velmora/Log.h"

namespace velmora {

FontFromFile::FontFromFile(FreeTypeLibrary library, const char* path) {
  FT_Face face = nullptr;
  const FT_Error error = FT_New_Face(library, path, 0, &face);
  if (error != 0) {
    LogCritical("[FontFromFile] Can't load font face. Error: " + std::to_string(error));
    return;
  }
  SetFace(library, face);
}

}  // namespace velmora
