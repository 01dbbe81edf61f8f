#include "velmora/doubles/RecordingRedimState.h"

#include <utility>

#include "velmora/editing/EditorContext.h"
#include "velmora/editing/IStatesSwitcher.h"

namespace velmora_test {

RecordingRedimState::RecordingRedimState(std::string name, std::shared_ptr<Journal> journal)
    : RecordingState(std::move(name), std::move(journal)) {}

RecordingRedimState::~RecordingRedimState() { journal->push_back(name + " destroyed"); }

void RecordingRedimState::FinishRedim(velmora::EditorContext& context,
                                      velmora::IStatesSwitcher* switcher) {
  // Locals: the exit may let go of this state.
  auto notes = journal;
  const std::string me = name;
  switcher->PopState(true, context);
  notes->push_back(me + " FinishRedim returned");
}

void RecordingRedimState::CancelRedim(velmora::EditorContext& context,
                                      velmora::IStatesSwitcher* switcher) {
  auto notes = journal;
  const std::string me = name;
  switcher->PopState(false, context);
  notes->push_back(me + " CancelRedim returned");
}

void RecordingRedimState::OnExit(bool committed, velmora::EditorContext& context) {
  RecordingState::OnExit(committed, context);
  context.redim_control_block.reset();
}

}  // namespace velmora_test
