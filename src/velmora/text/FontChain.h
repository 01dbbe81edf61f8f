#pragma once

#include <memory>
#include <vector>

#include "velmora/text/FreeTypeHandles.h"
#include "velmora/text/IFont.h"
#include "velmora/text/IFontChain.h"
#include "velmora/text/TextShaper.h"

namespace velmora {

// Owns the engine's FreeType library and the fonts made with it. Fonts are only appended.
class FontChain : public IFontChain {
 public:
  FontChain();
  ~FontChain() override;
  FontChain(const FontChain&) = delete;
  FontChain& operator=(const FontChain&) = delete;

  bool IsReady() const override;
  bool AddFontFromFile(const char* path) override;
  bool AddFontFromMemory(const void* bytes, std::size_t length) override;
  std::shared_ptr<IGlyph> GetGlyph(std::uint32_t font_size, std::uint32_t code,
                                   float outline_width) override;
  bool Shape(const std::uint32_t* text, std::size_t length, std::uint32_t font_size,
             ShapedLine& line) override;
  std::shared_ptr<IGlyph> GetShapedGlyph(std::uint32_t font_size, const ShapedGlyph& glyph,
                                         std::uint32_t code, float outline_width) override;
  std::uint32_t GetLineHeight(std::uint32_t font_size) override;
  std::uint32_t GetAscender(std::uint32_t font_size) override;
  std::uint32_t GetDescender(std::uint32_t font_size) override;

 private:
  bool AddFont(const std::shared_ptr<IFont>& font);

  FreeTypeLibrary library_ = nullptr;
  bool initialized_ = false;
  std::vector<std::shared_ptr<IFont>> fonts_;
  // Made on the first line after a font was added; holds the fonts' faces.
  std::unique_ptr<TextShaper> shaper_;
};

}  // namespace velmora
