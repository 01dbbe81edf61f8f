#include "velmora/doubles/EditorFixture.h"

namespace velmora_test {

EditorFixture::EditorFixture() : EditorFixture(Options()) {}

EditorFixture::EditorFixture(const Options& options)
    : host(std::make_shared<RecordingEventsHandler>()),
      events_collector(std::make_shared<velmora::EventsCollector>(host)),
      journal(std::make_shared<RecordingState::Journal>()),
      measures(std::make_shared<velmora::StageMeasures>(options.image_size)),
      positioning(std::make_shared<velmora::VisiblePositioning>(options.window_size, measures)),
      properties(std::make_shared<velmora::EditorPropertiesHolder>(velmora::EditorProperties())),
      keyboard(std::make_shared<velmora::KeyboardInputBlock>(velmora::ModifierBindings())),
      visuals_factory(std::make_shared<FakeVisualsFactory>()),
      scene(std::make_shared<velmora::Scene>(measures, positioning)),
      renderer(std::make_shared<FakeRenderer>()),
      cursor_advisor(std::make_shared<velmora::CursorAdvisor>()),
      telemetry(std::make_shared<RecordingTelemetry>()),
      creation_switcher(std::make_shared<FakeCreationStatesSwitcher>()),
      primary(std::make_shared<RecordingState>("primary", journal)),
      selected(std::make_shared<RecordingState>("selected", journal)),
      marker_move(std::make_shared<RecordingState>("marker_move", journal)),
      shape_move(std::make_shared<RecordingState>("shape_move", journal)),
      drag_creation(std::make_shared<RecordingState>("drag_creation", journal)),
      text_edit(std::make_shared<RecordingState>("text_edit", journal)),
      crop(std::make_shared<RecordingRedimState>("crop", journal)),
      resize(std::make_shared<RecordingRedimState>("resize", journal)) {
  auto build = [this, &options](velmora::EditorContext& context,
                                const std::shared_ptr<velmora::IEditorInternal>& internal) {
    context_ = &context;
    editor_internal = internal;
    commands = std::make_shared<velmora::CommandsHolder>(scene, internal, measures, positioning);
    measures->SetCommandsHolder(commands);
    measures->SetFrameRectChangedHandler(positioning.get(), positioning);
    context.stage_measures = measures;
    context.visible_positioning = positioning;
    context.properties_holder = properties;
    context.keyboard_input_block = keyboard;
    context.visuals_factory = visuals_factory;
    context.scene = scene;
    context.commands_holder = commands;
    context.renderer = renderer;
    context.cursor_adviser = cursor_advisor;
    context.telemetry = telemetry;
    context.primary_state = primary;
    context.selected_state = selected;
    context.selected_state_marker_move = marker_move;
    context.selected_state_shape_move = shape_move;
    context.creation_state_drag = drag_creation;
    context.text_edit_state = text_edit;
    context.crop_state = crop;
    context.resize_state = resize;
    context.creation_states_factory = creation_switcher;
    if (options.adjust) options.adjust(context);
  };
  editor = std::make_shared<velmora::Editor>(
      options.with_events_collector ? events_collector : nullptr, build);
}

velmora::EditorContext& EditorFixture::Context() { return *context_; }

}  // namespace velmora_test
