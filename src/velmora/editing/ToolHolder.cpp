#include "velmora/editing/ToolHolder.h"

namespace velmora {

void ToolHolder::SetTool(Tool tool) {
  tool_ = tool;
  observers_.Notify([](IEditorToolChangedObserver& o) { o.EditorToolChanged(); });
}

}  // namespace velmora
