#pragma once

#include <cstdint>
#include <memory>

#include "velmora/editing/states/DragState.h"

namespace velmora {

// Current while a new shape is drawn by dragging (made by the creation switcher and kept in
// the context's created_shape): the drag's points and the modifier changes go to the shape, the
// drag's end pops the state as committed, and every other document request cancels the drawing
// and is delivered again to the primary state. Zoom and scroll are refused meanwhile. A drag that
// leaves a shape that would be neither drawn nor hit cancels as well.
class CreationStateDrag : public DragState {
 public:
  ResultCode OnBeginDrag(const ScreenPoint& point, EditorContext& context,
                         IStatesSwitcher* switcher) override;
  ResultCode OnDrag(const ScreenPoint& point, EditorContext& context,
                    IStatesSwitcher* switcher) override;
  ResultCode OnEndDrag(const ScreenPoint& point, EditorContext& context,
                       IStatesSwitcher* switcher) override;
  ResultCode OnSetModifiers(std::uint32_t modifiers, EditorContext& context,
                            IStatesSwitcher* switcher) override;

 protected:
  void OnEnter(EditorContext& context) override;
  void OnExit(bool committed, EditorContext& context) override;
  void OnSuspend(EditorContext& context) override;
  void OnRestore(bool committed, EditorContext& context) override;
  // Cancels the drawing back to the primary state, which then takes the request.
  ResultCode Interrupt(EditorContext& context, IStatesSwitcher* switcher) override;
};

}  // namespace velmora
