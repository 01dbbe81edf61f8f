#include "velmora/editing/EditorContext.h"

#include "velmora/Log.h"
#include "velmora/editing/ICreationStatesSwitcher.h"
#include "velmora/editing/IEditorPropertiesHolder.h"
#include "velmora/editing/IEventsCollector.h"
#include "velmora/editing/IRedimState.h"
#include "velmora/model/ICommandsHolder.h"
#include "velmora/model/IScene.h"
#include "velmora/model/IVisiblePositioning.h"
#include "velmora/model/IVisualsFactory.h"
#include "velmora/render/IRenderer.h"

namespace velmora {

namespace {

bool ContextCheck(bool ok, const char* message) {
  if (!ok) LogCritical(message);
  return ok;
}

template <class Part>
bool PartReady(const std::shared_ptr<Part>& part) {
  return part && part->IsReady();
}

}  // namespace

bool EditorContext::IsReady() const {
  return ContextCheck(stage_measures != nullptr, "[EditorContext] stage_measurs is nullptr") &&
         ContextCheck(PartReady(visible_positioning),
                      "[EditorContext] visible_positioning is nullptr or not ready") &&
         ContextCheck(PartReady(properties_holder),
                      "[EditorContext] properties_holder is nullptr or not ready") &&
         ContextCheck(PartReady(commands_holder),
                      "[EditorContext] commands_holder is nullptr or not ready") &&
         ContextCheck(keyboard_input_block != nullptr,
                      "[EditorContext] keyboard_input_block is nullptr") &&
         ContextCheck(PartReady(renderer), "[EditorContext] renderer is nullptr or not ready") &&
         ContextCheck(cursor_adviser != nullptr, "[EditorContext] cursor_adviser is nullptr") &&
         ContextCheck(PartReady(visuals_factory),
                      "[EditorContext] visuals_factory is nullptr or not ready") &&
         ContextCheck(PartReady(scene), "[EditorContext] scene is nullptr or not ready") &&
         ContextCheck(PartReady(events_collector),
                      "[EditorContext] events_collector is nullptr or not ready") &&
         ContextCheck(primary_state != nullptr, "[EditorContext] primary_state is nullptr") &&
         ContextCheck(selected_state != nullptr, "[EditorContext] selected_state is nullptr") &&
         ContextCheck(selected_state_marker_move != nullptr,
                      "[EditorContext] selected_state_marker_move is nullptr") &&
         ContextCheck(selected_state_shape_move != nullptr,
                      "[EditorContext] selected_state_shape_move is nullptr") &&
         ContextCheck(creation_state_drag != nullptr,
                      "[EditorContext] creation_state_drag is nullptr") &&
         ContextCheck(text_edit_state != nullptr, "[EditorContext] text_edit_state is nullptr") &&
         ContextCheck(crop_state != nullptr, "[EditorContext] crop_state is nullptr") &&
         ContextCheck(resize_state != nullptr, "[EditorContext] resize_state is nullptr") &&
         ContextCheck(PartReady(creation_states_factory),
                      "[EditorContext] creation_states_factory is nullptr or not ready");
}

}  // namespace velmora
