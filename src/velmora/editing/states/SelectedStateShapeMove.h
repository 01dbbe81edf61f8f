#pragma once

#include <cstdint>
#include <memory>

#include "velmora/Point.h"
#include "velmora/editing/states/DragState.h"

namespace velmora {

// Carries the drag of the selection: every movable selected element follows the pointer, and
// the drag's end records one move per element as one undo step. Any other document request
// drops the drag, every element returning to where it began.
class SelectedStateShapeMove : public DragState {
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
  void MoveTo(const ScreenPoint& point, EditorContext& context);

  Point start_point_;
  Point current_point_;
};

}  // namespace velmora
