#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "velmora/text/FreeTypeHandles.h"
#include "velmora/text/ShapedLine.h"

struct hb_font_t;
struct hb_buffer_t;

namespace velmora {

// Shapes one line of code points with HarfBuzz on FreeType faces and orders it with the Unicode
// bidirectional algorithm (FriBidi): the paragraph's direction comes from its first strong
// character. Faces form a fallback chain: a run of characters takes the first face that maps
// them (marks and neutral characters stay with the face before them when it maps them; a
// character no face maps takes the first face's missing-character glyph). The faces belong to
// the caller and must outlive the shaper, which sets their pixel size before it shapes.
class TextShaper {
 public:
  explicit TextShaper(const std::vector<FreeTypeFace>& faces);
  ~TextShaper();
  TextShaper(const TextShaper&) = delete;
  TextShaper& operator=(const TextShaper&) = delete;

  bool IsReady() const;
  ShapedLine Shape(const std::uint32_t* text, std::size_t length, std::uint32_t font_size);

 private:
  // The face of each character, following the chain's rules.
  std::vector<std::uint32_t> PickFaces(const std::uint32_t* text, std::size_t length) const;
  void SetSize(std::uint32_t font_size);
  // The glyph's advance as the glyph cache draws it (light hinting, whole pixels), 26.6.
  std::int32_t HintedAdvance(std::uint32_t face, std::uint32_t glyph_index);

  std::vector<FreeTypeFace> faces_;
  std::vector<hb_font_t*> fonts_;
  hb_buffer_t* buffer_ = nullptr;
  std::uint32_t font_size_ = 0;
  // Hinted advances at font_size_ by face (high half) and glyph index.
  std::unordered_map<std::uint64_t, std::int32_t> hinted_;
};

}  // namespace velmora
