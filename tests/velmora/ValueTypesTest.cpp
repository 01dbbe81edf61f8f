#include <gtest/gtest.h>

#include "velmora/Color.h"
#include "velmora/LineWidth.h"
#include "velmora/ModifierBindings.h"
#include "velmora/ModifierTrigger.h"
#include "velmora/ResultCode.h"
#include "velmora/Rotation.h"
#include "velmora/Size.h"
#include "velmora/UndoRedoState.h"
#include "velmora/Version.h"
#include "velmora/editing/KeyboardInputBlock.h"

using namespace velmora;

TEST(ValueTypes, ColorClampsEachComponentAndDefaultsAlphaToOne) {
  const Color color(1.5f, -0.2f, 0.5f);
  EXPECT_FLOAT_EQ(color.GetRed(), 1.0f);
  EXPECT_FLOAT_EQ(color.GetGreen(), 0.0f);
  EXPECT_FLOAT_EQ(color.GetBlue(), 0.5f);
  EXPECT_FLOAT_EQ(color.GetAlpha(), 1.0f);
  EXPECT_FLOAT_EQ(Color(0.1f, 0.2f, 0.3f, 7.0f).GetAlpha(), 1.0f);
  EXPECT_FLOAT_EQ(Color(0.1f, 0.2f, 0.3f, -1.0f).GetAlpha(), 0.0f);
}

TEST(ValueTypes, LineWidthIsOneOrAnEvenNumberUpToTwelve) {
  const struct {
    std::uint16_t given;
    std::uint16_t held;
  } cases[] = {{0, 1}, {1, 1}, {2, 2}, {3, 2}, {7, 6}, {11, 10}, {12, 12}, {13, 12}, {200, 12}};
  for (const auto& c : cases) {
    EXPECT_EQ(LineWidth(c.given).GetValue(), c.held) << "given " << c.given;
  }
  EXPECT_EQ(LineWidth().GetValue(), 1);
}

TEST(ValueTypes, RotationTurnsWrapAroundAFullCircle) {
  Rotation rotation;
  rotation.TurnClockwise();
  EXPECT_EQ(rotation.GetDegrees(), 270);
  rotation.TurnCounterclockwise();
  EXPECT_EQ(rotation.GetDegrees(), 0);
  for (int i = 0; i < 3; ++i) rotation.TurnCounterclockwise();
  EXPECT_EQ(rotation.GetDegrees(), 270);
  rotation.TurnCounterclockwise();
  EXPECT_EQ(rotation.GetDegrees(), 0);
}

TEST(ValueTypes, SizeIsEmptyWhenEitherSideIsZero) {
  EXPECT_TRUE(Size(0, 5).IsEmpty());
  EXPECT_TRUE(Size(5, 0).IsEmpty());
  EXPECT_FALSE(Size(1, 1).IsEmpty());
}

TEST(ValueTypes, UndoRedoStateTravelsWithCanUndoInTheLowByte) {
  EXPECT_EQ((UndoRedoState{1, 0}.ToUint16()), 1);
  EXPECT_EQ((UndoRedoState{0, 1}.ToUint16()), 256);
  EXPECT_EQ((UndoRedoState{1, 1}.ToUint16()), 257);
}

TEST(ValueTypes, VersionNamesTheEngine) {
  const Version version = Version::Current();
  EXPECT_EQ(version.major, 1);
  EXPECT_EQ(version.minor, 3);
  EXPECT_EQ(version.patch, 10);
  EXPECT_EQ(version.code_name, "Orvane");
  EXPECT_FALSE(version.description.empty());
}

TEST(ValueTypes, ResultCodesAboveFifteenAreFailuresExceptCaretPlaced) {
  EXPECT_FALSE(result::IsFailure(result::kLimited));
  EXPECT_FALSE(result::IsFailure(result::kStateSwitched));
  EXPECT_TRUE(result::IsFailure(result::kBadArgument));
  EXPECT_TRUE(result::IsFailure(result::kEmptyComposite));
  EXPECT_FALSE(result::IsFailure(result::kCaretPlaced));
}

TEST(ModifierTriggers, ZeroCombinationsAreDroppedAndAnyCombinationMatches) {
  const ModifierTrigger trigger{0, 8, 0, 2};
  EXPECT_EQ(trigger.GetCombinations(), (std::vector<std::uint32_t>{8, 2}));
  for (std::uint32_t held : {8u, 2u, 10u, 15u}) EXPECT_TRUE(trigger.Matches(held)) << held;
  for (std::uint32_t held : {0u, 1u, 4u}) EXPECT_FALSE(trigger.Matches(held)) << held;
}

TEST(ModifierTriggers, CombinationNeedsAllItsBits) {
  const ModifierTrigger trigger(modifier::kShift | modifier::kCommand);
  EXPECT_FALSE(trigger.Matches(modifier::kShift));
  EXPECT_TRUE(trigger.Matches(modifier::kShift | modifier::kCommand | modifier::kOption));
}

TEST(ModifierTriggers, AssigningZeroLeavesATriggerThatNeverMatches) {
  ModifierTrigger trigger(modifier::kShift);
  trigger = 0u;
  EXPECT_TRUE(trigger.GetCombinations().empty());
  EXPECT_FALSE(trigger.Matches(0));
  EXPECT_FALSE(trigger.Matches(0xff));
}

TEST(ModifierTriggers, DefaultBindings) {
  const ModifierBindings bindings;
  const std::uint32_t shift_command = modifier::kShift | modifier::kCommand;
  EXPECT_TRUE(bindings.rectangle.first.Matches(shift_command));
  EXPECT_TRUE(bindings.rectangle.third.Matches(shift_command));
  EXPECT_FALSE(bindings.rectangle.second.Matches(shift_command));
  EXPECT_TRUE(bindings.selection.first.Matches(modifier::kCommand));
  EXPECT_TRUE(bindings.selection.second.Matches(modifier::kCommand));
  EXPECT_TRUE(bindings.brush.first.Matches(modifier::kCommand));
  EXPECT_TRUE(bindings.linear_shape.first.Matches(modifier::kShift));
}

TEST(KeyboardBlock, RefusesTheInvalidMaskAndKeepsThePreviousOne) {
  KeyboardInputBlock block{ModifierBindings{}};
  EXPECT_EQ(block.GetModifiers(), 0u);
  EXPECT_EQ(block.SetModifiers(modifier::kShift), result::kDone);
  EXPECT_EQ(block.SetModifiers(0xffff), result::kBadArgument);
  EXPECT_EQ(block.GetModifiers(), modifier::kShift);
  EXPECT_EQ(block.SetModifiers(0), result::kDone);
  EXPECT_EQ(block.GetModifiers(), 0u);
}
