#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "velmora/model/ElementIdCounter.h"

using velmora::ElementIdCounter;

namespace id_counter_test {
std::vector<std::uint16_t> TakeMany(ElementIdCounter& counter, int count) {
  std::vector<std::uint16_t> ids;
  for (int i = 0; i < count; ++i) {
    std::uint16_t id = 0;
    EXPECT_TRUE(counter.Take(id));
    ids.push_back(id);
  }
  return ids;
}
}  // namespace id_counter_test

using id_counter_test::TakeMany;

TEST(ElementIdCounter, CountsUpFromOneAndWrapsToZero) {
  ElementIdCounter counter;
  EXPECT_EQ(TakeMany(counter, 3), (std::vector<std::uint16_t>{1, 2, 3}));
  ElementIdCounter near_end(65534);
  EXPECT_EQ(TakeMany(near_end, 3), (std::vector<std::uint16_t>{65534, 65535, 0}));
}

// After a wrap the counter would hand out ids that live elements still carry, so two shapes
// would answer the same id and the hit test could find the wrong one.
TEST(ElementIdCounter, AfterWrappingSkipsIdsStillHeldByLiveElements) {
  ElementIdCounter counter;
  auto first = std::make_shared<int>(1);
  auto second = std::make_shared<int>(2);
  auto third = std::make_shared<int>(3);
  std::vector<std::uint16_t> ids = TakeMany(counter, 3);
  counter.Hold(ids[0], first);
  counter.Hold(ids[1], second);
  counter.Hold(ids[2], third);
  second.reset();                // id 2 is free again
  TakeMany(counter, 65536 - 3);  // up to 65535 and 0
  EXPECT_EQ(counter.Peek(), 1);
  EXPECT_EQ(TakeMany(counter, 3), (std::vector<std::uint16_t>{2, 4, 5}));
}

TEST(ElementIdCounter, BeforeWrappingAndAfterResetItSimplyCounts) {
  ElementIdCounter markers;
  auto alive = std::make_shared<int>(0);
  std::uint16_t id = 0;
  ASSERT_TRUE(markers.Take(id));
  markers.Hold(id, alive);
  markers.Reset();
  // Marker ids deliberately start again at 1 for the next selection.
  ASSERT_TRUE(markers.Take(id));
  EXPECT_EQ(id, 1);
  EXPECT_TRUE(markers.IsHeld(1));
}

TEST(ElementIdCounter, AnswersFalseWhenEveryIdIsHeld) {
  ElementIdCounter counter(65535);
  auto owner = std::make_shared<int>(0);
  for (std::uint32_t i = 0; i <= 0xffff; ++i) {
    counter.Hold(static_cast<std::uint16_t>(i), owner);
  }
  std::uint16_t id = 7;
  EXPECT_FALSE(counter.Take(id));
  owner.reset();
  EXPECT_TRUE(counter.Take(id));
}
