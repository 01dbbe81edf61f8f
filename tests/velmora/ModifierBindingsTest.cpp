#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "velmora/ModifierBindings.h"
#include "velmora/ModifierMask.h"
#include "velmora/editing/KeyboardInputBlock.h"

using velmora::KeyboardInputBlock;
using velmora::ModifierBindings;
using velmora::ModifierTrigger;
namespace result = velmora::result;

TEST(ModifierBindings, DefaultTriggersFireForTheirModifierWhateverElseIsHeld) {
  constexpr std::uint32_t kOption = 1;
  constexpr std::uint32_t kShift = 2;
  constexpr std::uint32_t kCommand = 8;
  const ModifierBindings b;
  // The thirteen triggers in their order, with the combination each fires for.
  const struct {
    std::string name;
    const ModifierTrigger& trigger;
    std::uint32_t combination;
  } triggers[] = {
      {"arrow first", b.arrow.first, kShift},
      {"arrow second", b.arrow.second, kCommand},
      {"rectangle first", b.rectangle.first, kShift},
      {"rectangle second", b.rectangle.second, kOption},
      {"rectangle third", b.rectangle.third, kCommand},
      {"linear shape first", b.linear_shape.first, kShift},
      {"oval first", b.oval.first, kShift},
      {"oval second", b.oval.second, kCommand},
      {"brush first", b.brush.first, kCommand},
      {"blur first", b.blur.first, kShift},
      {"selection first", b.selection.first, kCommand},
      {"selection second", b.selection.second, kCommand},
      {"text first", b.text.first, kShift},
  };
  for (const auto& t : triggers) {
    for (std::uint32_t held = 0; held < 16; ++held) {
      EXPECT_EQ(t.trigger.Matches(held), (held & t.combination) != 0)
          << t.name << " with mask " << held;
    }
  }
}

TEST(ModifierBindings, TheKeyboardBlockKeepsItsOwnCopy) {
  ModifierBindings bindings;
  bindings.text.first = ModifierTrigger{velmora::modifier::kCommand, velmora::modifier::kOption};
  KeyboardInputBlock block(bindings);
  bindings.text.first = 0u;
  EXPECT_TRUE(block.GetBindings().text.first.Matches(velmora::modifier::kOption));
  EXPECT_FALSE(block.GetBindings().text.first.Matches(velmora::modifier::kShift));
  EXPECT_FALSE(bindings.text.first.Matches(velmora::modifier::kOption));
}

TEST(KeyboardInputBlock, StoresEveryMaskButTheInvalidOne) {
  KeyboardInputBlock block{ModifierBindings{}};
  for (std::uint32_t mask : {15u, 0u, 0xfffeu, 0x10000u, 0xffffffffu, 8u}) {
    EXPECT_EQ(block.SetModifiers(mask), result::kDone) << mask;
    EXPECT_EQ(block.GetModifiers(), mask);
  }
  EXPECT_EQ(block.SetModifiers(0xffff), result::kBadArgument);
  EXPECT_EQ(block.GetModifiers(), 8u);
}
