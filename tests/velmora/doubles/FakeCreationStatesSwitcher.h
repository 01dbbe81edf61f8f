#pragma once

#include "velmora/editing/ICreationStatesSwitcher.h"

namespace velmora_test {

// Holds a tool and the cursor a test gives it; makes no shapes. SetTool tells the observers.
class FakeCreationStatesSwitcher : public velmora::ICreationStatesSwitcher {
 public:
  bool IsReady() const override { return ready; }
  velmora::Tool GetTool() const override { return tool; }
  velmora::CursorKind GetToolCursor() const override { return tool_cursor; }
  void SetToolQuiet(velmora::Tool new_tool) override { tool = new_tool; }
  void SetTool(velmora::Tool new_tool) override {
    tool = new_tool;
    observers.Notify([](velmora::IEditorToolChangedObserver& o) { o.EditorToolChanged(); });
  }
  bool IsDragTool() const override { return false; }
  bool IsClickTool() const override { return false; }
  bool SwitchToTool(const velmora::ScreenPoint&, velmora::IStatesSwitcher*,
                    velmora::EditorContext&) override {
    return false;
  }
  bool SwitchToText(const velmora::ScreenPoint&, velmora::IStatesSwitcher*, velmora::EditorContext&,
                    bool) override {
    return false;
  }
  velmora::ObserverList<velmora::IEditorToolChangedObserver>& GetToolChangedObservers() override {
    return observers;
  }

  bool ready = true;
  velmora::Tool tool = velmora::Tool::kNone;
  velmora::CursorKind tool_cursor = velmora::CursorKind::kBrushCircle;
  velmora::ObserverList<velmora::IEditorToolChangedObserver> observers;
};

}  // namespace velmora_test
