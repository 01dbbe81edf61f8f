#include <gtest/gtest.h>

#include <memory>

#include "velmora/doubles/FakeVisualsFactory.h"
#include "velmora/editing/EditorContext.h"
#include "velmora/editing/EditorStatesMaker.h"
#include "velmora/editing/ICreationStatesSwitcher.h"
#include "velmora/editing/states/CreationStateDrag.h"
#include "velmora/editing/states/CreationStatesSwitcher.h"
#include "velmora/editing/states/CropState.h"
#include "velmora/editing/states/PrimaryState.h"
#include "velmora/editing/states/ResizeState.h"
#include "velmora/editing/states/SelectedState.h"
#include "velmora/editing/states/SelectedStateMarkerMove.h"
#include "velmora/editing/states/SelectedStateShapeMove.h"
#include "velmora/editing/states/TextEditState.h"

template <class State, class Held>
bool EditorStatesMakerIs(const std::shared_ptr<Held>& held) {
  return std::dynamic_pointer_cast<State>(held) != nullptr;
}

TEST(EditorStatesMaker, FillsEveryStateWithItsOwnKindAndKeepsTheTool) {
  velmora::EditorStatesMaker maker;
  velmora::EditorContext context;
  maker.MakeStates(context);
  EXPECT_TRUE(EditorStatesMakerIs<velmora::PrimaryState>(context.primary_state));
  EXPECT_TRUE(EditorStatesMakerIs<velmora::SelectedState>(context.selected_state));
  EXPECT_TRUE(
      EditorStatesMakerIs<velmora::SelectedStateMarkerMove>(context.selected_state_marker_move));
  EXPECT_TRUE(
      EditorStatesMakerIs<velmora::SelectedStateShapeMove>(context.selected_state_shape_move));
  EXPECT_TRUE(EditorStatesMakerIs<velmora::CreationStateDrag>(context.creation_state_drag));
  EXPECT_TRUE(EditorStatesMakerIs<velmora::TextEditState>(context.text_edit_state));
  EXPECT_TRUE(EditorStatesMakerIs<velmora::CropState>(context.crop_state));
  EXPECT_TRUE(EditorStatesMakerIs<velmora::ResizeState>(context.resize_state));
  EXPECT_NE(context.crop_state, context.resize_state);

  auto switcher = maker.MakeCreationStatesSwitcher(
      velmora::Tool::kOval, std::make_shared<velmora_test::FakeVisualsFactory>());
  ASSERT_TRUE(EditorStatesMakerIs<velmora::CreationStatesSwitcher>(switcher));
  EXPECT_EQ(switcher->GetTool(), velmora::Tool::kOval);
}
