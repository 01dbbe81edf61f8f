#pragma once

#include <cstdint>
#include <memory>

#include "velmora/editing/EditorState.h"
#include "velmora/editing/IRedimState.h"

namespace velmora {

class ISceneElement;

// What the crop and resize states share: the view stays put, a drag carries the element under
// its start (the rectangle or a marker), Enter finishes and Esc cancels, and the document
// requests first leave the state and are then delivered again to the state below.
class RedimStateBase : public EditorState, public IRedimState {
 public:
  ResultCode OnBeginDrag(const ScreenPoint& point, EditorContext& context,
                         IStatesSwitcher* switcher) override;
  ResultCode OnDrag(const ScreenPoint& point, EditorContext& context,
                    IStatesSwitcher* switcher) override;
  ResultCode OnEndDrag(const ScreenPoint& point, EditorContext& context,
                       IStatesSwitcher* switcher) override;
  ResultCode OnKeyPressed(std::uint32_t key_code, EditorContext& context,
                          IStatesSwitcher* switcher) override;
  ResultCode OnSetModifiers(std::uint32_t modifiers, EditorContext& context,
                            IStatesSwitcher* switcher) override;
  ResultCode OnUndo(EditorContext& context, IStatesSwitcher* switcher) override;
  ResultCode OnRedo(EditorContext& context, IStatesSwitcher* switcher) override;
  ResultCode OnSetTool(Tool tool, EditorContext& context,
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
  ResultCode OnResetToPrimary(EditorContext& context, IStatesSwitcher* switcher) override;

  void FinishRedim(EditorContext& context, IStatesSwitcher* switcher) override;
  void CancelRedim(EditorContext& context, IStatesSwitcher* switcher) override;

 protected:
  // Whether a drag may take this element (found under the drag's start).
  virtual bool CanDrag(const std::shared_ptr<ISceneElement>& element) const = 0;
  // The window changed: the rectangle's place in the view did.
  virtual void NotifyVisibleRectChanged() = 0;
  // The document requests drop the crop or resize.
  ResultCode OnDocumentRequest(EditorContext& context, IStatesSwitcher* switcher) override;
  // Leaves the state and has the request delivered again below.
  static ResultCode Leave(bool committed, EditorContext& context, IStatesSwitcher* switcher);

  std::shared_ptr<ISceneElement> dragged_element_;
};

}  // namespace velmora
