#pragma once

#include <cstdint>
#include <memory>

#include "velmora/text/IFontCache.h"
#include "velmora/text/ITypeset.h"
#include "velmora/text/TextData.h"
#include "velmora/text/TypesetFrame.h"

namespace velmora {

// Pixel size: max(4, round(3.5 * s in image pixels)), made even (15 becomes 14).
// Outline width: max(1, pixel size / (3.5 * 2.6)), that is s / 2.6 in image pixels as the pixel
// size has it. A zoom of the view changes neither; a resize of the image (its scales) does.
class Typeset : public ITypeset {
 public:
  Typeset(TextPlacement placement, const std::shared_ptr<IFontCache>& font_cache,
          const IConversions& conversions, float text_size);

  bool IsReady() const override;
  void InsertCharacter(std::uint32_t code_point) override;
  void InsertNewLine() override;
  void DeleteForward() override;
  void DeleteBackward() override;
  void MoveCursorLeft() override;
  void MoveCursorRight() override;
  void MoveCursorUp() override;
  void MoveCursorDown() override;
  void Rescale(const IConversions& conversions, float text_size) override;
  void UpdateScale(const IConversions& conversions, float text_size) override;
  bool IsChanged() const override;
  void ResetChanged() override;
  bool IsEmpty() const override;
  std::int32_t GetWidth() const override;
  std::int32_t GetHeight() const override;
  void DrawGlyphs(TextBitmap& canvas) const override;
  void DrawOutlines(TextBitmap& canvas) const override;
  void GetCursorSegment(const Point& anchor, const Rotation& rotation, Point& top, Point& bottom,
                        const IConversions& conversions) const override;
  bool PlaceCursorAt(const Point& anchor, const Rotation& rotation, const Point& point,
                     const IConversions& conversions) override;
  Rect GetImageBounds(const Point& anchor, const Rotation& rotation,
                      const IConversions& conversions) const override;
  Rect GetStageBounds(const Point& anchor, const Rotation& rotation,
                      const IConversions& conversions) const override;
  Rect GetLayoutBox(const Rotation& rotation) const override;
  const TextData& GetTextData() const override;
  void SetTextData(const CodePoints& characters) override;
  void SetPlacement(TextPlacement placement) override;

  std::uint32_t GetFontSize() const { return font_size_; }
  float GetOutlineWidth() const { return outline_width_; }
  TextPlacement GetPlacement() const { return placement_; }
  const TypesetFrame* GetFrame() const { return typeset_frame_.get(); }

  static std::uint32_t PixelSizeFor(const IConversions& conversions, float text_size);
  static float OutlineWidthFor(const IConversions& conversions, float text_size);

 private:
  void Relayout();
  // The top-left corner of the box in image pixels for the anchor in image pixels.
  Point Origin(const Point& anchor_in_image) const;
  // A layout point in image pixels: from the origin, turned about the anchor.
  Point LayoutToImage(float x, float y, const Point& origin, const Rotation& rotation,
                      const Point& anchor_in_image) const;

  std::uint32_t font_size_;
  float outline_width_;
  TextPlacement placement_;
  std::shared_ptr<IFontCache> font_cache_;
  std::shared_ptr<TextData> text_data_;
  std::shared_ptr<TypesetFrame> typeset_frame_;
};

}  // namespace velmora
