#pragma once

#include <functional>
#include <memory>

#include "velmora/Size.h"
#include "velmora/doubles/FakeCreationStatesSwitcher.h"
#include "velmora/doubles/FakeRenderer.h"
#include "velmora/doubles/FakeVisualsFactory.h"
#include "velmora/doubles/RecordingEventsHandler.h"
#include "velmora/doubles/RecordingRedimState.h"
#include "velmora/doubles/RecordingState.h"
#include "velmora/doubles/RecordingTelemetry.h"
#include "velmora/editing/CursorAdvisor.h"
#include "velmora/editing/Editor.h"
#include "velmora/editing/EditorPropertiesHolder.h"
#include "velmora/editing/EventsCollector.h"
#include "velmora/editing/KeyboardInputBlock.h"
#include "velmora/model/CommandsHolder.h"
#include "velmora/model/Scene.h"
#include "velmora/model/StageMeasures.h"
#include "velmora/model/VisiblePositioning.h"

namespace velmora_test {

// An editor built without GL: the real document model, properties, keyboard block, cursor
// advisor and events collector (over a recording host), a fake renderer, visuals factory and
// creation switcher, and recording states that share one journal. The fixture keeps its own
// references to every part, so parts can outlive the editor.
struct EditorFixture {
  struct Options {
    velmora::Size image_size{400, 300};
    velmora::Size window_size{1000, 1000};
    // False: the editor gets no events collector.
    bool with_events_collector = true;
    // Runs last while the context is built: a test can replace or remove parts.
    std::function<void(velmora::EditorContext&)> adjust;
  };

  EditorFixture();
  explicit EditorFixture(const Options& options);

  // The editor's context; valid while the editor lives.
  velmora::EditorContext& Context();

  std::shared_ptr<RecordingEventsHandler> host;
  std::shared_ptr<velmora::EventsCollector> events_collector;
  std::shared_ptr<RecordingState::Journal> journal;

  std::shared_ptr<velmora::StageMeasures> measures;
  std::shared_ptr<velmora::VisiblePositioning> positioning;
  std::shared_ptr<velmora::EditorPropertiesHolder> properties;
  std::shared_ptr<velmora::KeyboardInputBlock> keyboard;
  std::shared_ptr<FakeVisualsFactory> visuals_factory;
  std::shared_ptr<velmora::Scene> scene;
  std::shared_ptr<velmora::CommandsHolder> commands;
  std::shared_ptr<FakeRenderer> renderer;
  std::shared_ptr<velmora::CursorAdvisor> cursor_advisor;
  std::shared_ptr<RecordingTelemetry> telemetry;
  std::shared_ptr<FakeCreationStatesSwitcher> creation_switcher;
  std::shared_ptr<velmora::IEditorInternal> editor_internal;

  std::shared_ptr<RecordingState> primary;
  std::shared_ptr<RecordingState> selected;
  std::shared_ptr<RecordingState> marker_move;
  std::shared_ptr<RecordingState> shape_move;
  std::shared_ptr<RecordingState> drag_creation;
  std::shared_ptr<RecordingState> text_edit;
  std::shared_ptr<RecordingRedimState> crop;
  std::shared_ptr<RecordingRedimState> resize;

  std::shared_ptr<velmora::Editor> editor;

 private:
  velmora::EditorContext* context_ = nullptr;
};

}  // namespace velmora_test
