#include <gtest/gtest.h>

#include <cstring>

#include "velmora/doubles/RecordingLogger.h"
#include "velmora/render/gl/ReusableBuffer.h"

namespace {

TEST(ReusableBuffer, TheFirstAppendAllocatesAHundredBytes) {
  velmora_test::ScopedLogger logger;
  velmora::ReusableBuffer buffer;
  EXPECT_EQ(buffer.GetData(), nullptr);
  const float point[2] = {1.5f, -2};
  ASSERT_TRUE(buffer.AddVec2(point));
  EXPECT_EQ(buffer.GetCount(), 1u);
  EXPECT_EQ(buffer.GetCapacity(), 100u);
  EXPECT_EQ(logger->information,
            std::vector<std::string>{"[ReusableBuffer] Request to allocate: 100 bytes."});
  EXPECT_EQ(std::memcmp(buffer.GetData(), point, sizeof point), 0);
}

TEST(ReusableBuffer, AFullBlockGrowsAndKeepsWhatWasWritten) {
  velmora::ReusableBuffer buffer;
  buffer.Reset(32);
  EXPECT_EQ(buffer.GetCapacity(), 32u);
  const float values[4][2] = {{1, 2}, {3, 4}, {5, 6}, {7, 8}};
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(buffer.AddVec2(values[i]));
  EXPECT_EQ(buffer.GetCapacity(), 32u);
  // 24 + 8 is not below 32: the block grows first.
  ASSERT_TRUE(buffer.AddVec2(values[3]));
  EXPECT_EQ(buffer.GetCapacity(), 132u);
  EXPECT_EQ(buffer.GetCount(), 4u);
  EXPECT_EQ(std::memcmp(buffer.GetData(), values, sizeof values), 0);
}

TEST(ReusableBuffer, ClearAndResetKeepTheBlock) {
  velmora::ReusableBuffer buffer;
  const float vector[4] = {1, 2, 3, 4};
  for (int i = 0; i < 20; ++i) ASSERT_TRUE(buffer.AddVec4(vector));
  const std::size_t capacity = buffer.GetCapacity();
  const void* block = buffer.GetData();
  buffer.Clear();
  EXPECT_EQ(buffer.GetCount(), 0u);
  buffer.Reset(16);
  EXPECT_EQ(buffer.GetCapacity(), capacity);
  EXPECT_EQ(buffer.GetData(), block);
}

}  // namespace
