#pragma once

// FreeType stays private to the engine library: headers name its handles through these
// declarations (the same types as FT_Library and FT_Face), and only .cpp files include FreeType.
struct FT_LibraryRec_;
struct FT_FaceRec_;

namespace velmora {

using FreeTypeLibrary = FT_LibraryRec_*;
using FreeTypeFace = FT_FaceRec_*;

}  // namespace velmora
