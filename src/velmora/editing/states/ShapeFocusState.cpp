#include "velmora/editing/states/ShapeFocusState.h"

#include "velmora/editing/IStatesSwitcher.h"

namespace velmora {

ResultCode ShapeFocusState::OnDocumentRequest(EditorContext& context, IStatesSwitcher* switcher) {
  switcher->PopState(true, context);
  return result::kStateSwitched;
}

}  // namespace velmora
