#pragma once

#include <cstdint>

#include "velmora/editing/EditorState.h"

namespace velmora {

// The base of the states that last one drag (moving a marker or shapes, drawing a new shape):
// the view does not change during the drag, the result cannot be written, cropped or resized,
// and an undo or redo, a change of property or tool, an insertion, a rotation or a reset
// interrupts the drag. Modifiers are ignored unless the drag follows them.
class DragState : public EditorState {
 public:
  ResultCode OnSetModifiers(std::uint32_t modifiers, EditorContext& context,
                            IStatesSwitcher* switcher) override;
  ResultCode OnUndo(EditorContext& context, IStatesSwitcher* switcher) override;
  ResultCode OnRedo(EditorContext& context, IStatesSwitcher* switcher) override;
  ResultCode OnSetColor(const Color& color, EditorContext& context,
                        IStatesSwitcher* switcher) override;
  ResultCode OnSetShadow(bool shadow, EditorContext& context, IStatesSwitcher* switcher) override;
  ResultCode OnSetLineWidth(LineWidth width, EditorContext& context,
                            IStatesSwitcher* switcher) override;
  ResultCode OnSetTool(Tool tool, EditorContext& context, IStatesSwitcher* switcher) override;
  ResultCode OnInsertImage(IImage* image, EditorContext& context,
                           IStatesSwitcher* switcher) override;
  ResultCode OnInsertImageAt(IImage* image, const ScreenPoint& point, EditorContext& context,
                             IStatesSwitcher* switcher) override;
  ResultCode OnInsertScreenshot(IImage* image, ScreenshotPlacement placement, EditorContext& context,
                                IStatesSwitcher* switcher) override;
  ResultCode OnFit(EditorContext& context, IStatesSwitcher* switcher) override;
  ResultCode OnZoomOriginal(const ScreenPoint& window_centre, EditorContext& context,
                            IStatesSwitcher* switcher) override;
  ResultCode OnSetZoom(float factor, const ScreenPoint& centre, EditorContext& context,
                       IStatesSwitcher* switcher) override;
  ResultCode OnScrollX(std::int32_t x, EditorContext& context, IStatesSwitcher* switcher) override;
  ResultCode OnScrollY(std::int32_t y, EditorContext& context, IStatesSwitcher* switcher) override;
  ResultCode OnSetImageScaleFactor(float factor, EditorContext& context,
                                   IStatesSwitcher* switcher) override;
  ResultCode OnRotateCounterclockwise(EditorContext& context, IStatesSwitcher* switcher) override;
  ResultCode OnRotateClockwise(EditorContext& context, IStatesSwitcher* switcher) override;
  ResultCode OnQueryVisualAt(const ScreenPoint& point, std::uint32_t* kind, EditorContext& context,
                             IStatesSwitcher* switcher) override;
  ResultCode OnResetToPrimary(EditorContext& context, IStatesSwitcher* switcher) override;

 protected:
  // Ends the drag for a request it cannot take; by default drops it and lets the request be
  // delivered again to the state below.
  virtual ResultCode Interrupt(EditorContext& context, IStatesSwitcher* switcher);
};

}  // namespace velmora
