#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "velmora/TimerIntervals.h"

namespace velmora {

class ICommandsHolder;
class ICreationStatesSwitcher;
class ICursorAdvisor;
class IEditorPropertiesHolder;
class IEditorState;
class IEventsCollector;
class IKeyboardInputBlock;
class IRedimControlBlock;
class IRedimState;
class IRenderer;
class IScene;
class ISceneElement;
class IStageMeasures;
class ITelemetry;
class IVisiblePositioning;
class IVisualsFactory;

// Every part of one editor, and what its states share while the user works. The editor owns
// it; every state handler receives it. Members are released in the reverse order.
struct EditorContext {
  EditorContext() = default;
  EditorContext(const EditorContext&) = delete;
  EditorContext& operator=(const EditorContext&) = delete;

  // The checks of the parts in a fixed order; logs the first failure.
  bool IsReady() const;

  std::shared_ptr<IStageMeasures> stage_measures;
  std::shared_ptr<IVisiblePositioning> visible_positioning;
  std::shared_ptr<IEditorPropertiesHolder> properties_holder;
  std::shared_ptr<IKeyboardInputBlock> keyboard_input_block;
  std::shared_ptr<IVisualsFactory> visuals_factory;
  std::shared_ptr<IScene> scene;
  std::shared_ptr<ICommandsHolder> commands_holder;
  std::shared_ptr<IRenderer> renderer;
  std::shared_ptr<ICursorAdvisor> cursor_adviser;
  // May be empty: nobody hears which shapes were drawn.
  std::shared_ptr<ITelemetry> telemetry;
  std::shared_ptr<IEventsCollector> events_collector;

  std::shared_ptr<IEditorState> primary_state;
  std::shared_ptr<IEditorState> selected_state;
  std::shared_ptr<IEditorState> selected_state_marker_move;
  std::shared_ptr<IEditorState> selected_state_shape_move;
  std::shared_ptr<IEditorState> creation_state_drag;
  std::shared_ptr<IEditorState> text_edit_state;
  std::shared_ptr<IRedimState> crop_state;
  std::shared_ptr<IRedimState> resize_state;
  std::shared_ptr<ICreationStatesSwitcher> creation_states_factory;

  // The selection, in the order the elements were selected.
  std::vector<std::shared_ptr<ISceneElement>> selected_elements;
  // The marker grabbed by a drag.
  std::shared_ptr<ISceneElement> dragged_marker;
  // The shape being drawn.
  std::shared_ptr<ISceneElement> created_shape;
  // The text being edited, and the element that carries its colour, width and shadow.
  std::shared_ptr<ISceneElement> editing_shape;
  std::shared_ptr<ISceneElement> editing_properties_shape;
  // The text caret while a text is edited.
  std::shared_ptr<ISceneElement> cursor;
  std::vector<std::uint32_t> text_before_edit;
  // The crop or resize under way; empty otherwise.
  std::shared_ptr<IRedimControlBlock> redim_control_block;
  // A speech bubble being made.
  std::shared_ptr<ISceneElement> created_bubble;
  std::shared_ptr<ISceneElement> bubble_arrow;
  std::shared_ptr<ISceneElement> bubble_text;

  TimerIntervals timer_intervals;
};

}  // namespace velmora
