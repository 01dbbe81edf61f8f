#include "velmora/text/TextShaper.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <fribidi.h>
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <utility>

namespace velmora {

namespace {

struct ShaperRun {
  std::size_t start = 0;
  std::size_t length = 0;
  FriBidiLevel level = 0;
  std::uint32_t face = 0;
  hb_script_t script = HB_SCRIPT_COMMON;
};

bool ShaperIsNeutral(hb_script_t script) {
  return script == HB_SCRIPT_COMMON || script == HB_SCRIPT_INHERITED ||
         script == HB_SCRIPT_UNKNOWN;
}

// Each character's script, a common or inherited one taking its neighbour's (the one before,
// else the first real one after) so that spaces and marks do not split a run.
std::vector<hb_script_t> ShaperScripts(const std::uint32_t* text, std::size_t length) {
  hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();
  std::vector<hb_script_t> scripts(length, HB_SCRIPT_COMMON);
  hb_script_t last = HB_SCRIPT_COMMON;
  for (std::size_t i = 0; i < length; ++i) {
    const hb_script_t script = hb_unicode_script(unicode, text[i]);
    if (!ShaperIsNeutral(script)) last = script;
    scripts[i] = last;
  }
  hb_script_t next = HB_SCRIPT_COMMON;
  for (std::size_t i = length; i-- > 0;) {
    if (ShaperIsNeutral(scripts[i])) {
      scripts[i] = next;
    } else {
      next = scripts[i];
    }
  }
  return scripts;
}

float ShaperPixels(hb_position_t value) { return static_cast<float>(value) / 64.0f; }

bool ShaperIsMark(hb_unicode_general_category_t category) {
  return category == HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK ||
         category == HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK ||
         category == HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK;
}

// Where the caret may not stand although the font's clusters part there: before a mark or a
// joiner, after a joiner, and between a virama and the letter it joins (a conjunct that the
// font draws from half forms is still one unit to the user).
std::vector<bool> ShaperInsideUnit(const std::uint32_t* text, std::size_t length) {
  hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();
  std::vector<bool> inside(length, false);
  for (std::size_t i = 1; i < length; ++i) {
    const hb_unicode_general_category_t category = hb_unicode_general_category(unicode, text[i]);
    const bool joiner = text[i] == 0x200C || text[i] == 0x200D;
    const bool after_joiner = text[i - 1] == 0x200D;
    const bool after_virama = hb_unicode_combining_class(unicode, text[i - 1]) ==
                                  HB_UNICODE_COMBINING_CLASS_VIRAMA &&
                              category == HB_UNICODE_GENERAL_CATEGORY_OTHER_LETTER;
    inside[i] = ShaperIsMark(category) || joiner || after_joiner || after_virama;
  }
  return inside;
}

}  // namespace

TextShaper::TextShaper(const std::vector<FreeTypeFace>& faces) : faces_(faces) {
  for (FreeTypeFace face : faces_) {
    fonts_.push_back(face != nullptr ? hb_ft_font_create_referenced(face) : nullptr);
  }
  buffer_ = hb_buffer_create();
}

TextShaper::~TextShaper() {
  for (hb_font_t* font : fonts_) {
    if (font != nullptr) hb_font_destroy(font);
  }
  hb_buffer_destroy(buffer_);
}

bool TextShaper::IsReady() const {
  return !fonts_.empty() &&
         std::none_of(fonts_.begin(), fonts_.end(), [](hb_font_t* f) { return f == nullptr; }) &&
         hb_buffer_allocation_successful(buffer_);
}

std::int32_t TextShaper::HintedAdvance(std::uint32_t face, std::uint32_t glyph_index) {
  const std::uint64_t key = static_cast<std::uint64_t>(face) << 32 | glyph_index;
  if (const auto found = hinted_.find(key); found != hinted_.end()) return found->second;
  std::int32_t advance = 0;
  if (FT_Load_Glyph(faces_[face], glyph_index, FT_LOAD_TARGET_LIGHT) == 0) {
    advance = static_cast<std::int32_t>(faces_[face]->glyph->metrics.horiAdvance >> 6) * 64;
  } else {
    advance = hb_font_get_glyph_h_advance(fonts_[face], glyph_index);
  }
  hinted_.emplace(key, advance);
  return advance;
}

void TextShaper::SetSize(std::uint32_t font_size) {
  if (font_size != font_size_) hinted_.clear();
  // The chain's fonts size the same faces for their glyphs, so the face's own size decides.
  for (std::size_t i = 0; i < faces_.size(); ++i) {
    if (font_size == font_size_ && faces_[i]->size != nullptr &&
        faces_[i]->size->metrics.y_ppem == font_size) {
      continue;
    }
    FT_Set_Pixel_Sizes(faces_[i], 0, font_size);
    hb_ft_font_changed(fonts_[i]);
  }
  font_size_ = font_size;
}

std::vector<std::uint32_t> TextShaper::PickFaces(const std::uint32_t* text,
                                                 std::size_t length) const {
  hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();
  std::vector<std::uint32_t> picked(length, 0);
  for (std::size_t i = 0; i < length; ++i) {
    const hb_script_t script = hb_unicode_script(unicode, text[i]);
    // Marks, joiners and spaces keep the face of what comes before them when it has them.
    if (i > 0 && ShaperIsNeutral(script) &&
        FT_Get_Char_Index(faces_[picked[i - 1]], text[i]) != 0) {
      picked[i] = picked[i - 1];
      continue;
    }
    for (std::uint32_t f = 0; f < faces_.size(); ++f) {
      if (FT_Get_Char_Index(faces_[f], text[i]) != 0) {
        picked[i] = f;
        break;
      }
    }
  }
  return picked;
}

ShapedLine TextShaper::Shape(const std::uint32_t* text, std::size_t length,
                             std::uint32_t font_size) {
  if (!IsReady() || text == nullptr || length == 0) return ShapedLine({}, 0, false);
  SetSize(font_size);

  // Levels by the bidirectional algorithm, the paragraph's direction from its text.
  const auto count = static_cast<FriBidiStrIndex>(length);
  std::vector<FriBidiCharType> types(length);
  std::vector<FriBidiBracketType> brackets(length);
  std::vector<FriBidiLevel> levels(length, 0);
  const auto* chars = reinterpret_cast<const FriBidiChar*>(text);
  fribidi_get_bidi_types(chars, count, types.data());
  fribidi_get_bracket_types(chars, count, types.data(), brackets.data());
  FriBidiParType direction = FRIBIDI_PAR_ON;
  if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), count, &direction,
                                          levels.data()) == 0) {
    std::fill(levels.begin(), levels.end(), 0);
    direction = FRIBIDI_PAR_LTR;
  }
  const bool paragraph_rtl = FRIBIDI_DIR_TO_LEVEL(direction) == 1;

  // Runs of one level, face and script, in text order.
  const std::vector<std::uint32_t> faces = PickFaces(text, length);
  const std::vector<hb_script_t> scripts = ShaperScripts(text, length);
  std::vector<ShaperRun> runs;
  for (std::size_t i = 0; i < length; ++i) {
    if (runs.empty() || runs.back().level != levels[i] || runs.back().face != faces[i] ||
        runs.back().script != scripts[i]) {
      runs.push_back(ShaperRun{i, 0, levels[i], faces[i], scripts[i]});
    }
    ++runs.back().length;
  }

  // Visual order of the runs (rule L2): from the highest level down to the lowest odd one,
  // every sequence of runs at that level or above turns around.
  FriBidiLevel highest = 0;
  FriBidiLevel lowest_odd = 255;
  for (const ShaperRun& run : runs) {
    highest = std::max(highest, run.level);
    if (run.level % 2 == 1) lowest_odd = std::min(lowest_odd, run.level);
  }
  for (int level = highest; level >= lowest_odd && level > 0; --level) {
    for (std::size_t i = 0; i < runs.size();) {
      if (runs[i].level < level) {
        ++i;
        continue;
      }
      std::size_t end = i;
      while (end < runs.size() && runs[end].level >= level) ++end;
      std::reverse(runs.begin() + static_cast<std::ptrdiff_t>(i),
                   runs.begin() + static_cast<std::ptrdiff_t>(end));
      i = end;
    }
  }

  std::vector<ShapedGlyph> glyphs;
  hb_position_t pen = 0;
  for (const ShaperRun& run : runs) {
    const bool rtl = run.level % 2 == 1;
    hb_buffer_clear_contents(buffer_);
    hb_buffer_add_utf32(buffer_, text, static_cast<int>(length), static_cast<unsigned>(run.start),
                        static_cast<int>(run.length));
    hb_buffer_set_direction(buffer_, rtl ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    hb_buffer_set_script(buffer_, run.script);
    hb_buffer_set_language(buffer_, hb_language_get_default());
    hb_buffer_set_cluster_level(buffer_, HB_BUFFER_CLUSTER_LEVEL_MONOTONE_GRAPHEMES);
    hb_shape(fonts_[run.face], buffer_, nullptr, 0);
    unsigned int n = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer_, &n);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer_, &n);
    for (unsigned int g = 0; g < n; ++g) {
      // The pen moves by the glyph's advance as it is drawn (hinted, whole pixels) plus what the
      // font's positioning adds to it (kerning); a glyph the shaper gives no advance (a mark)
      // keeps none.
      hb_position_t advance = positions[g].x_advance;
      if (advance != 0) {
        advance = HintedAdvance(run.face, infos[g].codepoint) +
                  (advance - hb_font_get_glyph_h_advance(fonts_[run.face], infos[g].codepoint));
      }
      ShapedGlyph glyph;
      glyph.glyph_index = infos[g].codepoint;
      glyph.face = run.face;
      glyph.cluster = static_cast<std::int32_t>(infos[g].cluster);
      glyph.x = ShaperPixels(pen);
      glyph.offset_x = ShaperPixels(positions[g].x_offset);
      glyph.offset_y = ShaperPixels(positions[g].y_offset);
      glyph.advance = ShaperPixels(advance);
      glyph.right_to_left = rtl;
      glyphs.push_back(glyph);
      pen += advance;
    }
  }
  // A glyph belongs to the unit its cluster starts in.
  const std::vector<bool> inside = ShaperInsideUnit(text, length);
  for (ShapedGlyph& glyph : glyphs) {
    while (glyph.cluster > 0 && inside[static_cast<std::size_t>(glyph.cluster)]) --glyph.cluster;
  }
  return ShapedLine(std::move(glyphs), static_cast<std::int32_t>(length), paragraph_rtl);
}

}  // namespace velmora
