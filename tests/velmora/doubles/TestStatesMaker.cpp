/*
 * Fills an editor's context with recording states and supplies its creation switcher. The states
 * write to one journal, so calls on different states can be compared in order, and the maker keeps
 * pointers to the primary state and switcher for tests to steer.
 */
#include "velmora/doubles/TestStatesMaker.h"

#include "velmora/editing/EditorContext.h"
#include "velmora/render/IRenderer.h"

namespace velmora_test {

void TestStatesMaker::MakeStates(velmora::EditorContext& made) {
  context = &made;
  primary = std::make_shared<RecordingState>("primary", journal);
  // A raw pointer, because the callback is stored in the state itself: capturing the shared
  // pointer would form a cycle and the state would never be freed.
  RecordingState* exporter = primary.get();
  primary->on_input = [exporter](const std::string& handler, velmora::EditorContext& state_context,
                                 velmora::IStatesSwitcher*) {
    // Other handlers, and an export without a renderer, return the answer preset on the state.
    if (handler != "OnWriteResultImage" || !state_context.renderer) return exporter->answer;
    return state_context.renderer->SaveImage(exporter->last_writer, exporter->last_value == 1,
                                             state_context.stage_measures);
  };
  // The state is still made and kept in primary; only the context's slot stays as it was.
  if (!skip_primary) made.primary_state = primary;
  made.selected_state = std::make_shared<RecordingState>("selected", journal);
  made.selected_state_marker_move = std::make_shared<RecordingState>("marker_move", journal);
  made.selected_state_shape_move = std::make_shared<RecordingState>("shape_move", journal);
  made.creation_state_drag = std::make_shared<RecordingState>("drag_creation", journal);
  made.text_edit_state = std::make_shared<RecordingState>("text_edit", journal);
  made.crop_state = std::make_shared<RecordingRedimState>("crop", journal);
  made.resize_state = std::make_shared<RecordingRedimState>("resize", journal);
}

std::shared_ptr<velmora::ICreationStatesSwitcher> TestStatesMaker::MakeCreationStatesSwitcher(
    velmora::Tool tool, const std::shared_ptr<velmora::IVisualsFactory>&) {
  initial_tool = tool;
  creation_switcher = std::make_shared<FakeCreationStatesSwitcher>();
  creation_switcher->tool = tool;
  return creation_switcher;
}

}  // namespace velmora_test
