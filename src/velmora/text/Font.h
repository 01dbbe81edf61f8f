#pragma once

#include "velmora/text/FreeTypeHandles.h"
#include "velmora/text/IFont.h"

namespace velmora {

// A FreeType face of the chain's library. The destructor leaves the face alone: the chain
// releases every face before it ends the library.
class Font : public IFont {
 public:
  bool IsReady() const override;
  bool HasGlyph(std::uint32_t font_size, std::uint32_t code) override;
  std::shared_ptr<IGlyph> CreateGlyph(std::uint32_t font_size, std::uint32_t code,
                                      float outline_width) override;
  std::shared_ptr<IGlyph> CreateGlyphByIndex(std::uint32_t font_size, std::uint32_t code,
                                             std::uint32_t glyph_index,
                                             float outline_width) override;
  FreeTypeFace GetFace() const override;
  void Release() override;
  std::int32_t GetLineHeight(std::uint32_t font_size) override;
  std::int32_t GetAscender(std::uint32_t font_size) override;
  std::int32_t GetDescender(std::uint32_t font_size) override;

  // Sets the face's pixel size unless it is set already; a failure leaves the previous size.
  void ResetFontSize(std::uint32_t font_size);

 protected:
  Font() = default;
  // The face loaded by a derived constructor, with the library it belongs to.
  void SetFace(FreeTypeLibrary library, FreeTypeFace face);

 private:
  FreeTypeFace face_ = nullptr;
  FreeTypeLibrary library_ = nullptr;
  std::uint32_t font_size_ = 0;
};

}  // namespace velmora
