#pragma once

#include <memory>

#include "velmora/doubles/FakeCreationStatesSwitcher.h"
#include "velmora/doubles/RecordingRedimState.h"
#include "velmora/doubles/RecordingState.h"
#include "velmora/editing/IEditorStatesMaker.h"

namespace velmora_test {

// Gives an editor made by the editor factory recording states that share one journal and a
// fake creation switcher. The primary state exports as the editor's primary state does: it
// hands the writer to the renderer, with the shadow when the host's flag is set. The maker
// keeps the context of the last editor it served, valid while that editor lives.
class TestStatesMaker : public velmora::IEditorStatesMaker {
 public:
  void MakeStates(velmora::EditorContext& context) override;
  std::shared_ptr<velmora::ICreationStatesSwitcher> MakeCreationStatesSwitcher(
      velmora::Tool initial_tool,
      const std::shared_ptr<velmora::IVisualsFactory>& visuals_factory) override;

  // Leave this state empty in the next editor (as if it could not be made).
  bool skip_primary = false;

  velmora::EditorContext* context = nullptr;
  std::shared_ptr<RecordingState::Journal> journal = std::make_shared<RecordingState::Journal>();
  std::shared_ptr<RecordingState> primary;
  std::shared_ptr<FakeCreationStatesSwitcher> creation_switcher;
  velmora::Tool initial_tool = velmora::Tool::kNone;
};

}  // namespace velmora_test
