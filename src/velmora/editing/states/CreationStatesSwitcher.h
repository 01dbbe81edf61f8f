#pragma once

#include <memory>

#include "velmora/editing/ICreationStatesSwitcher.h"
#include "velmora/model/ShapeProperties.h"

namespace velmora {

class IShape;
class IVisualsFactory;

// Owns the current tool and makes the tool's new shape for the primary state: drawn shapes go
// to the drag creation state, texts to the text edit state, a speech bubble to both in turn
// (its arrow first). The exit callbacks it hands those states put a finished shape into the
// document as one undo step and report it to telemetry; a cancelled one leaves nothing.
class CreationStatesSwitcher : public ICreationStatesSwitcher {
 public:
  CreationStatesSwitcher(Tool tool, const std::shared_ptr<IVisualsFactory>& visuals_factory);

  bool IsReady() const override;
  Tool GetTool() const override { return tool_; }
  CursorKind GetToolCursor() const override { return tool_cursor_; }
  void SetToolQuiet(Tool tool) override;
  void SetTool(Tool tool) override;
  bool IsDragTool() const override { return is_drag_tool_; }
  bool IsClickTool() const override { return is_click_tool_; }
  bool SwitchToTool(const ScreenPoint& point, IStatesSwitcher* switcher,
                    EditorContext& context) override;
  bool SwitchToText(const ScreenPoint& point, IStatesSwitcher* switcher, EditorContext& context,
                    bool started_by_typing) override;
  ObserverList<IEditorToolChangedObserver>& GetToolChangedObservers() override {
    return tool_changed_observers_;
  }

 private:
  // The editor's properties as a new shape takes them; false without the parts to convert.
  static bool NewShapeProperties(const EditorContext& context, ShapeProperties& properties);
  // The shape as the drag creation state's shape; false (logged) when it is missing or not ready.
  bool SwitchToDrawn(const std::shared_ptr<IShape>& shape, const char* failure,
                     IStatesSwitcher* switcher, EditorContext& context);
  bool SwitchToBubble(IStatesSwitcher* switcher, EditorContext& context);
  void SwitchToDragCreationState(IStatesSwitcher* switcher, EditorContext& context);
  void UpdateToolFlags();

  Tool tool_ = Tool::kNone;
  CursorKind tool_cursor_ = CursorKind::kBrushCircle;
  std::shared_ptr<IVisualsFactory> shapes_factory_;
  bool is_drag_tool_ = false;
  bool is_click_tool_ = false;
  ObserverList<IEditorToolChangedObserver> tool_changed_observers_;
};

}  // namespace velmora
