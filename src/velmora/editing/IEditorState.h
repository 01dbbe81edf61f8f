#pragma once

#include <cstdint>
#include <functional>

#include "velmora/Color.h"
#include "velmora/LineWidth.h"
#include "velmora/ResultCode.h"
#include "velmora/ScreenPoint.h"
#include "velmora/ScreenshotPlacement.h"
#include "velmora/Size.h"
#include "velmora/Tool.h"

namespace velmora {

struct EditorContext;
class IImage;
class IImageWriter;
class IStatesSwitcher;

// Run when a state leaves the stack, after its own exit; committed tells whether its work was
// accepted (a shape drawn, a text kept, a crop applied) or dropped.
using ExitCallback = std::function<void(bool committed, EditorContext& context)>;

// One editing state: idle, drawing, typing, selection, moves, crop, resize. The editor hands
// every input to the current state's handler together with the context and itself as the
// switcher; a handler that switched the state and wants the new state to take the same input
// answers 5.
class IEditorState {
 public:
  virtual ~IEditorState() = default;

  // Stack transitions (see StatesSwitcher).
  virtual void Enter(EditorContext& context) = 0;
  virtual void Exit(bool committed, EditorContext& context) = 0;
  virtual void Suspend(EditorContext& context) = 0;
  virtual void Restore(bool committed, EditorContext& context) = 0;
  virtual void SetExitCallback(ExitCallback callback) = 0;
  virtual void ClearExitCallback() = 0;

  // Input handlers, one per delivered editor operation. Each has a default answer, so that a
  // state declares only what it handles: pointer and key input is ignored, modifier,
  // property and tool changes are taken (the holders already hold them), undo and redo act on
  // the document, the view follows fit, zoom, scroll and scale requests, the hit and cursor
  // queries are answered from the scene and the cursor advisor, a reset or a new window size
  // needs nothing, and the document-wide requests (insertion, rotation, export, crop, resize)
  // go to OnDocumentRequest.
  virtual ResultCode OnceClick(const ScreenPoint& point, EditorContext& context,
                               IStatesSwitcher* switcher);
  virtual ResultCode OnBeginDrag(const ScreenPoint& point, EditorContext& context,
                                 IStatesSwitcher* switcher);
  virtual ResultCode OnDrag(const ScreenPoint& point, EditorContext& context,
                            IStatesSwitcher* switcher);
  virtual ResultCode OnEndDrag(const ScreenPoint& point, EditorContext& context,
                               IStatesSwitcher* switcher);
  virtual ResultCode OnKeyPressed(std::uint32_t key_code, EditorContext& context,
                                  IStatesSwitcher* switcher);
  virtual ResultCode OnTextTyped(std::uint32_t code_point, EditorContext& context,
                                 IStatesSwitcher* switcher);
  // The keyboard block already holds the new mask.
  virtual ResultCode OnSetModifiers(std::uint32_t modifiers, EditorContext& context,
                                    IStatesSwitcher* switcher);
  virtual ResultCode OnUndo(EditorContext& context, IStatesSwitcher* switcher);
  virtual ResultCode OnRedo(EditorContext& context, IStatesSwitcher* switcher);
  // The properties holder already holds the new value.
  virtual ResultCode OnSetColor(const Color& color, EditorContext& context,
                                IStatesSwitcher* switcher);
  virtual ResultCode OnSetShadow(bool shadow, EditorContext& context,
                                 IStatesSwitcher* switcher);
  virtual ResultCode OnSetLineWidth(LineWidth width, EditorContext& context,
                                    IStatesSwitcher* switcher);
  // The creation states switcher already holds the new tool.
  virtual ResultCode OnSetTool(Tool tool, EditorContext& context,
                               IStatesSwitcher* switcher);
  virtual ResultCode OnInsertImage(IImage* image, EditorContext& context,
                                   IStatesSwitcher* switcher);
  virtual ResultCode OnInsertImageAt(IImage* image, const ScreenPoint& point,
                                     EditorContext& context, IStatesSwitcher* switcher);
  virtual ResultCode OnInsertScreenshot(IImage* image, ScreenshotPlacement placement,
                                        EditorContext& context, IStatesSwitcher* switcher);
  // The visible positioning and the renderer already follow the new size.
  virtual ResultCode OnResizeWindow(const Size& window_size, EditorContext& context,
                                    IStatesSwitcher* switcher);
  virtual ResultCode OnFit(EditorContext& context, IStatesSwitcher* switcher);
  virtual ResultCode OnZoomOriginal(const ScreenPoint& window_centre, EditorContext& context,
                                    IStatesSwitcher* switcher);
  virtual ResultCode OnSetZoom(float factor, const ScreenPoint& centre, EditorContext& context,
                               IStatesSwitcher* switcher);
  virtual ResultCode OnScrollX(std::int32_t x, EditorContext& context,
                               IStatesSwitcher* switcher);
  virtual ResultCode OnScrollY(std::int32_t y, EditorContext& context,
                               IStatesSwitcher* switcher);
  virtual ResultCode OnSetImageScaleFactor(float factor, EditorContext& context,
                                           IStatesSwitcher* switcher);
  virtual ResultCode OnRotateCounterclockwise(EditorContext& context,
                                              IStatesSwitcher* switcher);
  virtual ResultCode OnRotateClockwise(EditorContext& context, IStatesSwitcher* switcher);
  // kind and the three cursor arguments are never null.
  virtual ResultCode OnQueryVisualAt(const ScreenPoint& point, std::uint32_t* kind,
                                     EditorContext& context, IStatesSwitcher* switcher);
  virtual ResultCode OnCursorForLocation(const ScreenPoint& point, std::uint32_t* cursor,
                                         std::uint16_t* width, float* scale, EditorContext& context,
                                         IStatesSwitcher* switcher);
  // writer is never null.
  virtual ResultCode OnWriteResultImage(IImageWriter* writer, bool flag, EditorContext& context,
                                        IStatesSwitcher* switcher);
  virtual ResultCode OnStartCrop(EditorContext& context, IStatesSwitcher* switcher);
  virtual ResultCode OnStartResize(EditorContext& context, IStatesSwitcher* switcher);
  virtual ResultCode OnResetToPrimary(EditorContext& context, IStatesSwitcher* switcher);
 protected:
  // What a state that does not take a document-wide request itself (an insertion, a rotation,
  // the written result, a crop or a resize) answers to it: by default it is not available.
  virtual ResultCode OnDocumentRequest(EditorContext& context, IStatesSwitcher* switcher);
};

}  // namespace velmora
