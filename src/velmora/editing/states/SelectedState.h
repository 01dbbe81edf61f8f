#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "velmora/editing/states/ShapeFocusState.h"

namespace velmora {

class ICommand;
class ISceneElement;

// Current while elements of the document are selected (the context's selected_elements, each
// showing its frame or markers on the front stage). Clicks select other elements, add them with
// the first selection trigger, or open a selected text for editing; drags go to the marker move and
// shape move states; the arrow keys move the selection, Backspace and Delete remove it, and colour,
// shadow and width apply to every selected element, each action one undo step. Leaving the state
// forgets the selection.
class SelectedState : public ShapeFocusState {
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
  ResultCode OnSetColor(const Color& color, EditorContext& context,
                        IStatesSwitcher* switcher) override;
  ResultCode OnSetShadow(bool shadow, EditorContext& context, IStatesSwitcher* switcher) override;
  ResultCode OnSetLineWidth(LineWidth width, EditorContext& context,
                            IStatesSwitcher* switcher) override;
  ResultCode OnResetToPrimary(EditorContext& context, IStatesSwitcher* switcher) override;

  // Ends the editing of a selected text: records the change, restores the old text when it
  // was not committed, removes a text edited to nothing.
  static void EndTextEditing(bool committed, EditorContext& context);

 protected:
  void OnEnter(EditorContext& context) override;
  void OnExit(bool committed, EditorContext& context) override;
  void OnSuspend(EditorContext& context) override;
  void OnRestore(bool committed, EditorContext& context) override;

 private:
  // Answers the command of a changed element, or none when it already had the value.
  using Change =
      std::function<std::shared_ptr<ICommand>(const std::shared_ptr<ISceneElement>& element)>;
  static void StartTextEditing(const std::shared_ptr<ISceneElement>& element,
                               EditorContext& context, IStatesSwitcher* switcher);
  static void MoveSelectionBy(const ScreenPoint& offset, EditorContext& context);
  static void DeleteSelection(EditorContext& context);
  static void ApplyToSelection(EditorContext& context, const Change& change);
};

}  // namespace velmora
