#pragma once

#include <memory>

#include "velmora/Rect.h"
#include "velmora/editing/EditorState.h"

namespace velmora {

class IConversions;

// The idle state at the bottom of the stack: a click or a drag on a shape selects it (a drag
// also moves it at once), one on empty canvas creates a shape with the current tool, typing
// starts a new text near the middle of the view, and the document-wide requests (undo, zoom,
// rotation, insertion, export, crop, resize) act here directly. It keeps nothing of its own.
class PrimaryState : public EditorState {
 public:
  ResultCode OnceClick(const ScreenPoint& point, EditorContext& context,
                       IStatesSwitcher* switcher) override;
  ResultCode OnBeginDrag(const ScreenPoint& point, EditorContext& context,
                         IStatesSwitcher* switcher) override;
  // Starts a text; the character is delivered again, to the text edit state.
  ResultCode OnTextTyped(std::uint32_t code_point, EditorContext& context,
                         IStatesSwitcher* switcher) override;
  // A picture of the image's pixel size in the result, centred in the view.
  ResultCode OnInsertImage(IImage* image, EditorContext& context,
                           IStatesSwitcher* switcher) override;
  // The same centred on a window pixel.
  ResultCode OnInsertImageAt(IImage* image, const ScreenPoint& point, EditorContext& context,
                             IStatesSwitcher* switcher) override;
  // The same beside the image frame, as the placement says.
  ResultCode OnInsertScreenshot(IImage* image, ScreenshotPlacement placement, EditorContext& context,
                                IStatesSwitcher* switcher) override;
  // A quarter turn of the document about the view's centre, one undo step.
  ResultCode OnRotateCounterclockwise(EditorContext& context, IStatesSwitcher* switcher) override;
  ResultCode OnRotateClockwise(EditorContext& context, IStatesSwitcher* switcher) override;
  ResultCode OnWriteResultImage(IImageWriter* writer, bool flag, EditorContext& context,
                                IStatesSwitcher* switcher) override;
  ResultCode OnStartCrop(EditorContext& context, IStatesSwitcher* switcher) override;
  ResultCode OnStartResize(EditorContext& context, IStatesSwitcher* switcher) override;
  ResultCode OnResetToPrimary(EditorContext& context, IStatesSwitcher* switcher) override;

  // Where a screenshot of w x h stage units goes beside the frame for a placement: its minimum
  // corner. Placements outside the table answer the origin and set supported to false.
  static Point ScreenshotCorner(const Rect& frame, float width, float height,
                                ScreenshotPlacement placement, bool& supported);

 protected:
  void OnEnter(EditorContext& context) override;
  void OnExit(bool committed, EditorContext& context) override;
  void OnSuspend(EditorContext& context) override;
  void OnRestore(bool committed, EditorContext& context) override;

 private:
  ResultCode InsertImageCentredAt(const ScreenPoint& point, IImage* image, EditorContext& context,
                                  const IConversions& conversions);
  ResultCode AddImage(IImage* image, EditorContext& context, const Rect& rect);
  ResultCode Rotate(bool counterclockwise, EditorContext& context);
  ResultCode StartRedim(bool crop, EditorContext& context, IStatesSwitcher* switcher);
};

}  // namespace velmora
