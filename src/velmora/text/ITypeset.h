#pragma once

#include <cstdint>

#include "velmora/ICheckable.h"
#include "velmora/Point.h"
#include "velmora/Rect.h"
#include "velmora/Rotation.h"
#include "velmora/model/TextBuffer.h"
#include "velmora/text/TextPlacement.h"

namespace velmora {

class IConversions;
class TextBitmap;
class TextData;

// The characters of one text with their cursor, laid out in lines at the pixel size that the
// text size s (the shape's line width, stage units) gives in image pixels. Every edit lays
// the whole text out again. The text box stands against an anchor (a stage point) as the
// placement says and turns with the document's rotation about that anchor.
class ITypeset : public ICheckable {
 public:
  virtual void InsertCharacter(std::uint32_t code_point) = 0;
  virtual void InsertNewLine() = 0;
  virtual void DeleteForward() = 0;
  virtual void DeleteBackward() = 0;
  virtual void MoveCursorLeft() = 0;
  virtual void MoveCursorRight() = 0;
  // To the nearest index on the line above (below); nothing on the first (last) line.
  virtual void MoveCursorUp() = 0;
  virtual void MoveCursorDown() = 0;
  // A new pixel size and outline width from s and the image scales; lays out again.
  virtual void Rescale(const IConversions& conversions, float text_size) = 0;
  // Rescale only when the pixel size for s differs from the current one.
  virtual void UpdateScale(const IConversions& conversions, float text_size) = 0;
  // The layout changed since ResetChanged (the text textures need refreshing).
  virtual bool IsChanged() const = 0;
  virtual void ResetChanged() = 0;
  // No character in any line.
  virtual bool IsEmpty() const = 0;
  // The box in image pixels; a canvas of this size holds the drawn text.
  virtual std::int32_t GetWidth() const = 0;
  virtual std::int32_t GetHeight() const = 0;
  virtual void DrawGlyphs(TextBitmap& canvas) const = 0;
  virtual void DrawOutlines(TextBitmap& canvas) const = 0;
  // The caret's top and bottom end as stage points.
  virtual void GetCursorSegment(const Point& anchor, const Rotation& rotation, Point& top,
                                Point& bottom, const IConversions& conversions) const = 0;
  // A stage point within 10 image pixels of the box moves the cursor to the nearest
  // character boundary and answers true; otherwise nothing changes.
  virtual bool PlaceCursorAt(const Point& anchor, const Rotation& rotation, const Point& point,
                             const IConversions& conversions) = 0;
  // The (turned) box in image pixels, corners rounded to whole pixels: where the text
  // textures are drawn with the image matrix.
  virtual Rect GetImageBounds(const Point& anchor, const Rotation& rotation,
                              const IConversions& conversions) const = 0;
  // The same box in stage coordinates: the text shape's frame.
  virtual Rect GetStageBounds(const Point& anchor, const Rotation& rotation,
                              const IConversions& conversions) const = 0;
  // The (turned) box in image pixels relative to the anchor, not rounded: unlike the two above
  // it does not depend on where the anchor falls between pixels, that is on the frame's
  // position. Every drawn pixel lies within one pixel of it.
  virtual Rect GetLayoutBox(const Rotation& rotation) const = 0;
  virtual const TextData& GetTextData() const = 0;
  // Takes the characters; the cursor stays, clamped; lays out again.
  virtual void SetTextData(const CodePoints& characters) = 0;
  // Also sets the line alignment that the placement implies.
  virtual void SetPlacement(TextPlacement placement) = 0;
};

}  // namespace velmora
