#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "velmora/Point.h"
#include "velmora/editing/states/ShapeFocusState.h"

namespace velmora {

class ICommand;
class IHasProperties;

// Current while a text is typed (the context's editing_shape): characters and editing keys go
// to the text, a blinking caret follows its cursor, colour, shadow and width apply to it (as undo
// steps when editing_properties_shape is set: an existing text or a bubble). A click outside, Esc,
// the text trigger with Enter and the requests of other states commit the editing; redo and a
// reset drop it. The exit callback of whoever pushed the state decides what becomes of the text.
// While the caret exists the host captures keyboard text.
class TextEditState : public ShapeFocusState {
 public:
  ResultCode OnceClick(const ScreenPoint& point, EditorContext& context,
                       IStatesSwitcher* switcher) override;
  ResultCode OnKeyPressed(std::uint32_t key_code, EditorContext& context,
                          IStatesSwitcher* switcher) override;
  ResultCode OnTextTyped(std::uint32_t code_point, EditorContext& context,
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
  ResultCode OnResetToPrimary(EditorContext& context, IStatesSwitcher* switcher) override;

 protected:
  void OnEnter(EditorContext& context) override;
  void OnExit(bool committed, EditorContext& context) override;
  void OnSuspend(EditorContext& context) override;
  void OnRestore(bool committed, EditorContext& context) override;

 private:
  using Differs = std::function<bool(IHasProperties& element)>;
  // Sets the value on the element and answers the command that undoes it (none without shared).
  using Apply = std::function<std::shared_ptr<ICommand>(
      IHasProperties& element, const std::shared_ptr<IHasProperties>& shared)>;
  static void OnCursorTimer(void* user_data);
  static void AddCursor(EditorContext& context);
  static void RemoveCursor(EditorContext& context);
  static void UpdateCursor(EditorContext& context);
  static void ApplyProperty(EditorContext& context, const Differs& differs, const Apply& apply);
};

}  // namespace velmora
