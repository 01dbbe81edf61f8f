#pragma once

#include "velmora/CursorKind.h"
#include "velmora/ICheckable.h"
#include "velmora/ScreenPoint.h"
#include "velmora/Tool.h"
#include "velmora/editing/IEditorToolChangedObserver.h"
#include "velmora/model/ObserverList.h"

namespace velmora {

struct EditorContext;
class IStatesSwitcher;

// Owns the current tool: which cursor it shows over empty canvas, whether it draws by dragging
// or by clicking, and, asked by the primary state, makes the tool's new shape and switches to
// the states that build it.
class ICreationStatesSwitcher : public ICheckable {
 public:
  virtual Tool GetTool() const = 0;
  virtual CursorKind GetToolCursor() const = 0;
  // Stores the tool and tells nobody (the host set it, it knows).
  virtual void SetToolQuiet(Tool tool) = 0;
  // Stores the tool and tells the tool observers.
  virtual void SetTool(Tool tool) = 0;
  virtual bool IsDragTool() const = 0;
  virtual bool IsClickTool() const = 0;
  // True when a shape was made and the states switched.
  virtual bool SwitchToTool(const ScreenPoint& point, IStatesSwitcher* switcher,
                            EditorContext& context) = 0;
  // True when a text was made and the text edit state pushed.
  virtual bool SwitchToText(const ScreenPoint& point, IStatesSwitcher* switcher,
                            EditorContext& context, bool started_by_typing) = 0;
  virtual ObserverList<IEditorToolChangedObserver>& GetToolChangedObservers() = 0;
};

}  // namespace velmora
