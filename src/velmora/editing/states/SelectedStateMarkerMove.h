#pragma once

#include <cstdint>
#include <memory>

#include "velmora/editing/states/DragState.h"
#include "velmora/model/InternalState.h"

namespace velmora {

class IManipulable;
class IMarker;

// Carries the drag of a marker (the context's dragged_marker): the marker reshapes its element
// with every drag step, and the drag's end records the element's geometry before and after as one
// undo step. Any other document request drops the drag, the element returning to where it was.
class SelectedStateMarkerMove : public DragState {
 public:
  ResultCode OnceClick(const ScreenPoint& point, EditorContext& context,
                       IStatesSwitcher* switcher) override;
  ResultCode OnBeginDrag(const ScreenPoint& point, EditorContext& context,
                         IStatesSwitcher* switcher) override;
  ResultCode OnDrag(const ScreenPoint& point, EditorContext& context,
                    IStatesSwitcher* switcher) override;
  ResultCode OnEndDrag(const ScreenPoint& point, EditorContext& context,
                       IStatesSwitcher* switcher) override;

 protected:
  void OnEnter(EditorContext& context) override;
  void OnExit(bool committed, EditorContext& context) override;
  void OnSuspend(EditorContext& context) override;
  void OnRestore(bool committed, EditorContext& context) override;

 private:
  static IMarker* DraggedMarker(EditorContext& context);
  static void DragTo(const ScreenPoint& point, EditorContext& context);

  std::shared_ptr<IManipulable> manipulable_target_;
  InternalState state_before_;
};

}  // namespace velmora
