#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "velmora/doubles/EditorFixture.h"
#include "velmora/doubles/RecordingLogger.h"

using velmora::EditorContext;
using velmora_test::EditorFixture;

TEST(EditorContext, TheFirstMissingPartInCheckOrderIsReported) {
  // Every check, with the part removed or made unready; the earlier parts stay in place, so
  // each row also shows that the checks before it passed.
  const struct {
    std::function<void(EditorFixture&, EditorContext&)> spoil;
    std::string reported;
  } cases[] = {
      {[](EditorFixture&, EditorContext& c) { c.stage_measures.reset(); },
       "[EditorContext] stage_measurs is nullptr"},
      {[](EditorFixture&, EditorContext& c) { c.visible_positioning.reset(); },
       "[EditorContext] visible_positioning is nullptr or not ready"},
      {[](EditorFixture&, EditorContext& c) { c.properties_holder.reset(); },
       "[EditorContext] properties_holder is nullptr or not ready"},
      {[](EditorFixture&, EditorContext& c) { c.commands_holder.reset(); },
       "[EditorContext] commands_holder is nullptr or not ready"},
      {[](EditorFixture&, EditorContext& c) { c.keyboard_input_block.reset(); },
       "[EditorContext] keyboard_input_block is nullptr"},
      {[](EditorFixture& f, EditorContext&) { f.renderer->ready = false; },
       "[EditorContext] renderer is nullptr or not ready"},
      {[](EditorFixture&, EditorContext& c) { c.cursor_adviser.reset(); },
       "[EditorContext] cursor_adviser is nullptr"},
      {[](EditorFixture&, EditorContext& c) { c.visuals_factory.reset(); },
       "[EditorContext] visuals_factory is nullptr or not ready"},
      {[](EditorFixture&, EditorContext& c) { c.scene.reset(); },
       "[EditorContext] scene is nullptr or not ready"},
      {[](EditorFixture&, EditorContext& c) { c.events_collector.reset(); },
       "[EditorContext] events_collector is nullptr or not ready"},
      {[](EditorFixture&, EditorContext& c) { c.primary_state.reset(); },
       "[EditorContext] primary_state is nullptr"},
      {[](EditorFixture&, EditorContext& c) { c.selected_state.reset(); },
       "[EditorContext] selected_state is nullptr"},
      {[](EditorFixture&, EditorContext& c) { c.selected_state_marker_move.reset(); },
       "[EditorContext] selected_state_marker_move is nullptr"},
      {[](EditorFixture&, EditorContext& c) { c.selected_state_shape_move.reset(); },
       "[EditorContext] selected_state_shape_move is nullptr"},
      {[](EditorFixture&, EditorContext& c) { c.creation_state_drag.reset(); },
       "[EditorContext] creation_state_drag is nullptr"},
      {[](EditorFixture&, EditorContext& c) { c.text_edit_state.reset(); },
       "[EditorContext] text_edit_state is nullptr"},
      {[](EditorFixture&, EditorContext& c) { c.crop_state.reset(); },
       "[EditorContext] crop_state is nullptr"},
      {[](EditorFixture&, EditorContext& c) { c.resize_state.reset(); },
       "[EditorContext] resize_state is nullptr"},
      {[](EditorFixture& f, EditorContext&) { f.creation_switcher->ready = false; },
       "[EditorContext] creation_states_factory is nullptr or not ready"},
  };
  for (const auto& c : cases) {
    EditorFixture f;
    c.spoil(f, f.Context());
    velmora_test::ScopedLogger log;
    EXPECT_FALSE(f.Context().IsReady()) << c.reported;
    EXPECT_EQ(log->critical, std::vector<std::string>{c.reported});
  }
}

TEST(EditorContext, TelemetryIsOptional) {
  EditorFixture f;
  f.Context().telemetry.reset();
  EXPECT_TRUE(f.Context().IsReady());
}
