#pragma once

#include <cstdint>
#include <memory>

#include "velmora/editing/EditorState.h"

namespace velmora {

// Current while a new shape is drawn by dragging (made by the creation switcher and kept in
// the context's created_shape): the drag's points and the modifier changes go to the shape, the
// drag's end pops the state as committed, and every other document request cancels the drawing
// and is delivered again to the primary state. Zoom and scroll are refused meanwhile. A drag that
// leaves a shape that would be neither drawn nor hit cancels as well.
class CreationStateDrag : public EditorState {
 public:
  ResultCode OnceClick(const ScreenPoint& point, EditorContext& context,
                       IStatesSwitcher* switcher) override;
  ResultCode OnBeginDrag(const ScreenPoint& point, EditorContext& context,
                         IStatesSwitcher* switcher) override;
  ResultCode OnDrag(const ScreenPoint& point, EditorContext& context,
                    IStatesSwitcher* switcher) override;
  ResultCode OnEndDrag(const ScreenPoint& point, EditorContext& context,
                       IStatesSwitcher* switcher) override;
  ResultCode OnKeyPressed(std::uint32_t key_code, EditorContext& context,
                          IStatesSwitcher* switcher) override;
  ResultCode OnTextTyped(std::uint32_t code_point, EditorContext& context,
                         IStatesSwitcher* switcher) override;
  ResultCode OnSetModifiers(std::uint32_t modifiers, EditorContext& context,
                            IStatesSwitcher* switcher) override;
  ResultCode OnUndo(EditorContext& context, IStatesSwitcher* switcher) override;
  ResultCode OnRedo(EditorContext& context, IStatesSwitcher* switcher) override;
  ResultCode OnSetColor(const Color& color, EditorContext& context,
                        IStatesSwitcher* switcher) override;
  ResultCode OnSetShadow(bool shadow, EditorContext& context, IStatesSwitcher* switcher) override;
  ResultCode OnSetLineWidth(LineWidth width, EditorContext& context,
                            IStatesSwitcher* switcher) override;
  ResultCode OnSetTool(std::uint32_t tool, EditorContext& context,
                       IStatesSwitcher* switcher) override;
  ResultCode OnInsertImage(IImage* image, EditorContext& context,
                           IStatesSwitcher* switcher) override;
  ResultCode OnInsertImageAt(IImage* image, const ScreenPoint& point, EditorContext& context,
                             IStatesSwitcher* switcher) override;
  ResultCode OnInsertScreenshot(IImage* image, std::uint32_t placement, EditorContext& context,
                                IStatesSwitcher* switcher) override;
  ResultCode OnResizeWindow(const Size& window_size, EditorContext& context,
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
  ResultCode OnCursorForLocation(const ScreenPoint& point, std::uint32_t* cursor,
                                 std::uint16_t* width, float* scale, EditorContext& context,
                                 IStatesSwitcher* switcher) override;
  ResultCode OnWriteResultImage(IImageWriter* writer, bool flag, EditorContext& context,
                                IStatesSwitcher* switcher) override;
  ResultCode OnStartCrop(EditorContext& context, IStatesSwitcher* switcher) override;
  ResultCode OnStartResize(EditorContext& context, IStatesSwitcher* switcher) override;
  ResultCode OnResetToPrimary(EditorContext& context, IStatesSwitcher* switcher) override;

 protected:
  void OnEnter(EditorContext& context) override;
  void OnExit(bool committed, EditorContext& context) override;
  void OnSuspend(EditorContext& context) override;
  void OnRestore(bool committed, EditorContext& context) override;
};

}  // namespace velmora
