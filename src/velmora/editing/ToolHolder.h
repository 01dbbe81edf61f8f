#pragma once

#include "velmora/editing/ICreationStatesSwitcher.h"

namespace velmora {

// Holds the current tool and tells its observers when the host changes it, but makes no
// shapes: the creation switcher of an editor that only shows its image.
class ToolHolder : public ICreationStatesSwitcher {
 public:
  explicit ToolHolder(Tool tool) : tool_(tool) {}
  bool IsReady() const override { return true; }
  Tool GetTool() const override { return tool_; }
  CursorKind GetToolCursor() const override { return CursorKind::kArrow; }
  void SetToolQuiet(Tool tool) override { tool_ = tool; }
  void SetTool(Tool tool) override;
  bool IsDragTool() const override { return false; }
  bool IsClickTool() const override { return false; }
  bool SwitchToTool(const ScreenPoint&, IStatesSwitcher*, EditorContext&) override { return false; }
  bool SwitchToText(const ScreenPoint&, IStatesSwitcher*, EditorContext&, bool) override {
    return false;
  }
  ObserverList<IEditorToolChangedObserver>& GetToolChangedObservers() override {
    return observers_;
  }

 private:
  Tool tool_;
  ObserverList<IEditorToolChangedObserver> observers_;
};

}  // namespace velmora
