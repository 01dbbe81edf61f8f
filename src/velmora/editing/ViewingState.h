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
  ResultCode OnUndo(EditorContext& context, IStatesSwitcher* switcher) override;
  ResultCode OnRedo(EditorContext& context, IStatesSwitcher* switcher) override;
  ResultCode OnQueryVisualAt(const ScreenPoint& point, std::uint32_t* kind, EditorContext& context,
                             IStatesSwitcher* switcher) override;
  ResultCode OnCursorForLocation(const ScreenPoint& point, std::uint32_t* cursor,
                                 std::uint16_t* width, float* scale, EditorContext& context,
                                 IStatesSwitcher* switcher) override;
  ResultCode OnWriteResultImage(IImageWriter* writer, bool flag, EditorContext& context,
                                IStatesSwitcher* switcher) override;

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
};

}  // namespace velmora
