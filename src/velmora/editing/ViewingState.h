#pragma once

#include <cstdint>

#include "velmora/editing/EditorState.h"
#include "velmora/editing/IRedimState.h"

namespace velmora {

// A state that shows the document and lets the view move, but edits nothing: fit, zoom, scroll
// and scale factors go to the visible positioning, the result image is exported through the
// renderer, and every editing input is answered "not available". It stands in every slot of an
// editor whose editing states are not wanted (a viewer of the image).
class ViewingState : public EditorState, public IRedimState {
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
  ResultCode OnSetTool(Tool tool, EditorContext& context,
                       IStatesSwitcher* switcher) override;
  ResultCode OnInsertImage(IImage* image, EditorContext& context,
                           IStatesSwitcher* switcher) override;
  ResultCode OnInsertImageAt(IImage* image, const ScreenPoint& point, EditorContext& context,
                             IStatesSwitcher* switcher) override;
  ResultCode OnInsertScreenshot(IImage* image, ScreenshotPlacement placement, EditorContext& context,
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

  // No crop or resize is ever under way here.
  std::uint32_t GetRedimWidth() const override { return 0; }
  void SetRedimWidth(std::uint32_t) override {}
  std::uint32_t GetRedimHeight() const override { return 0; }
  void SetRedimHeight(std::uint32_t) override {}
  bool GetRedimRegular() const override { return false; }
  void SetRedimRegular(bool) override {}
  ScreenPoint GetRedimMinCorner() const override { return {}; }
  ScreenPoint GetRedimMaxCorner() const override { return {}; }
  void FinishRedim(EditorContext&, IStatesSwitcher*) override {}
  void CancelRedim(EditorContext&, IStatesSwitcher*) override {}

 protected:
  void OnEnter(EditorContext&) override {}
  void OnExit(bool, EditorContext&) override {}
  void OnSuspend(EditorContext&) override {}
  void OnRestore(bool, EditorContext&) override {}
};

}  // namespace velmora
