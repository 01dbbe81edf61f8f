#pragma once

#include <cstdint>

#include "velmora/Color.h"
#include "velmora/EditorProperties.h"
#include "velmora/IImage.h"
#include "velmora/IImageWriter.h"
#include "velmora/LineWidth.h"
#include "velmora/Measures.h"
#include "velmora/ResultCode.h"
#include "velmora/ScreenPoint.h"
#include "velmora/ScreenshotPlacement.h"
#include "velmora/Size.h"
#include "velmora/Tool.h"
#include "velmora/UndoRedoState.h"
#include "velmora/Version.h"

namespace velmora {

// The one object through which the host drives an editor once it is built. Points are window
// pixels (ScreenPoint); key codes are KeyCode values, modifier masks the bits of ModifierMask.h. Every call comes on the host's main thread, with the host's GL context
// current for every call that can draw or change the document.
class IEditor {
 public:
  virtual ~IEditor() = default;

  // Mouse pressed and released without dragging; result::kCaretPlaced when it placed the caret
  // in edited text.
  virtual ResultCode Click(const ScreenPoint& point) = 0;
  // First movement of a drag; the point is where the button went down.
  virtual ResultCode BeginDrag(const ScreenPoint& point) = 0;
  virtual ResultCode Drag(const ScreenPoint& point) = 0;
  virtual ResultCode EndDrag(const ScreenPoint& point) = 0;
  virtual ResultCode KeyPressed(std::uint32_t key_code) = 0;
  // One typed Unicode scalar value.
  virtual ResultCode TextTyped(std::uint32_t code_point) = 0;
  // The complete set of modifiers now held; modifier::kInvalid is refused with
  // result::kBadArgument.
  virtual ResultCode SetModifiers(std::uint32_t modifiers) = 0;
  // result::kNothingToDo when there is nothing to undo.
  virtual ResultCode Undo() = 0;
  // result::kNothingToDo when there is nothing to redo.
  virtual ResultCode Redo() = 0;
  virtual ResultCode SetColor(const Color& color) = 0;
  virtual ResultCode SetShadow(bool shadow) = 0;
  virtual ResultCode SetLineWidth(LineWidth width) = 0;
  // A value outside Tool is refused with result::kBadArgument.
  virtual ResultCode SetTool(Tool tool) = 0;
  // Paste an image as a picture.
  virtual ResultCode InsertImage(IImage* image) = 0;
  // Drop an image at a point.
  virtual ResultCode InsertImageAt(IImage* image, const ScreenPoint& point) = 0;
  // Insert a fresh screenshot beside the frame; a placement outside ScreenshotPlacement puts it
  // at the stage origin.
  virtual ResultCode InsertScreenshot(IImage* image, ScreenshotPlacement placement) = 0;
  // The view now has this size in device pixels.
  virtual ResultCode ResizeWindow(const Size& window_size) = 0;
  // Zoom so that the whole image fits the window.
  virtual ResultCode Fit() = 0;
  // Zoom to 1:1 about the window centre.
  virtual ResultCode ZoomOriginal() = 0;
  // Multiply the zoom by the factor, keeping the centre fixed; result::kLimited
  // when the zoom was limited.
  virtual ResultCode SetZoom(float factor, const ScreenPoint& centre) = 0;
  // Scroll positions as in Measures.
  virtual ResultCode ScrollX(std::int32_t x) = 0;
  virtual ResultCode ScrollY(std::int32_t y) = 0;
  // The image's pixels per window pixel.
  virtual ResultCode SetImageScaleFactor(float factor) = 0;
  // 0.1 or less is refused with result::kBadArgument.
  virtual ResultCode SetBackingScaleFactor(float factor) = 0;
  // 0.1 or less is refused with result::kBadArgument.
  virtual ResultCode SetDisplayScaleFactor(float factor) = 0;
  virtual ResultCode RotateCounterclockwise() = 0;
  virtual ResultCode RotateClockwise() = 0;
  // Draw the document into the host's framebuffer.
  virtual ResultCode Render() = 0;
  // What the last Render changed in the host's framebuffer, in window pixels from the bottom
  // left (width or height 0 when nothing changed); false when it is not known, and the whole
  // framebuffer counts.
  virtual bool GetLastFrameChange(std::int32_t* x, std::int32_t* y, std::int32_t* width,
                                  std::int32_t* height) {
    (void)x;
    (void)y;
    (void)width;
    (void)height;
    return false;
  }
  // Writes the VisualKind of the element under the point, VisualKind::kNone when there is none.
  virtual ResultCode QueryVisualAt(const ScreenPoint& point, std::uint32_t* kind) = 0;
  // Writes the CursorKind; for the brush cursor also its width in pixels and the zoom.
  virtual ResultCode CursorForLocation(const ScreenPoint& point, std::uint32_t* cursor,
                                       std::uint16_t* width, float* scale) = 0;
  virtual EditorProperties GetProperties() = 0;
  virtual Measures GetMeasures() = 0;
  virtual Tool GetTool() = 0;
  virtual UndoRedoState GetUndoRedoState() = 0;
  virtual Version GetVersion() = 0;
  // Export the annotated image, with a drop shadow around it when asked (result::kLimited when
  // the image is too small for one and it went without); a null writer gives
  // result::kBadArgument.
  virtual ResultCode WriteResultImage(IImageWriter* writer, bool with_shadow) = 0;
  virtual ResultCode StartCrop() = 0;
  virtual ResultCode StartResize() = 0;
  // The redim operations answer result::kNothingToDo while neither crop nor resize is under way.
  virtual ResultCode SetRedimWidth(std::uint32_t width) = 0;
  virtual ResultCode SetRedimHeight(std::uint32_t height) = 0;
  virtual ResultCode SetRedimRegular(bool regular) = 0;
  virtual ResultCode GetRedimWidth(std::uint32_t* width) = 0;
  virtual ResultCode GetRedimHeight(std::uint32_t* height) = 0;
  virtual ResultCode GetRedimPosition(ScreenPoint* min_corner, ScreenPoint* max_corner) = 0;
  virtual ResultCode GetRedimRegular(bool* regular) = 0;
  virtual ResultCode FinishRedim() = 0;
  virtual ResultCode CancelRedim() = 0;
  // Always result::kNotSupported.
  virtual ResultCode Reserved() = 0;
  // Abandon whatever is under way and return to the idle state; always result::kDone.
  virtual ResultCode ResetToPrimary() = 0;
};

}  // namespace velmora
