#pragma once

#include <memory>

#include "velmora/Point.h"
#include "velmora/editing/IEditorState.h"

namespace velmora {

class ISceneElement;
class IVisiblePositioning;

// The base of every editing state: runs the stack transitions through the state's hooks and
// its exit callback, and offers the operations several states share. Every input has its
// default answer in IEditorState: a state declares only what it does differently.
class EditorState : public virtual IEditorState {
 public:
  void Enter(EditorContext& context) override;
  // The state's own exit first, then the callback its pusher gave, if any.
  void Exit(bool committed, EditorContext& context) override;
  void Suspend(EditorContext& context) override;
  void Restore(bool committed, EditorContext& context) override;
  void SetExitCallback(ExitCallback callback) override;
  void ClearExitCallback() override;

  // The scene element under a window pixel; empty when there is none.
  static std::shared_ptr<ISceneElement> QueryVisualUnderCursor(const ScreenPoint& point,
                                                               EditorContext& context);
  // Raises the element, shows its selection frame or markers and adds it to the selection;
  // the cursor then treats a selected shape as such.
  static void SelectElement(const std::shared_ptr<ISceneElement>& element, EditorContext& context);
  // Raises an element that raises on selection, as one undo step when its position changed.
  static void BringToTop(const std::shared_ptr<ISceneElement>& element, EditorContext& context);
  // The stage point shown at the centre of the window.
  static Point GetVisibleCentre(const IVisiblePositioning& visible_positioning);

 protected:
  // The state's own part of each transition; nothing by default.
  virtual void OnEnter(EditorContext&) {}
  virtual void OnExit(bool, EditorContext&) {}
  virtual void OnSuspend(EditorContext&) {}
  virtual void OnRestore(bool, EditorContext&) {}

 private:
  bool has_exit_callback_ = false;
  ExitCallback exit_callback_;
};

}  // namespace velmora
