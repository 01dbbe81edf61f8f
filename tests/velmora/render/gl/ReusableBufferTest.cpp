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

TEST(ReusableBuffer, AppendsStopAtTheCeilingWithOneMessageAndKeepWhatWasWritten) {
  velmora_test::ScopedLogger logger;
  velmora::ReusableBuffer buffer;
  // Sized close to the ceiling first: growing 100 bytes at a time would take long.
  buffer.Reset(velmora::ReusableBuffer::kCeiling - 1000);
  const float vector[4] = {1, 2, 3, 4};
  std::size_t appended = 0;
  while (buffer.AddVec4(vector)) ++appended;
  EXPECT_EQ(buffer.GetCapacity(), velmora::ReusableBuffer::kCeiling);
  // One vector less than fits exactly: a full block counts as full.
  EXPECT_EQ(appended, velmora::ReusableBuffer::kCeiling / 16 - 1);
  EXPECT_FALSE(buffer.AddVec4(vector));
  EXPECT_EQ(buffer.GetCount(), appended);
  EXPECT_EQ(logger->critical, std::vector<std::string>{"[ReusableBuffer] Can't extend buffer"});
  const float* data = static_cast<const float*>(buffer.GetData());
  EXPECT_EQ(data[(appended - 1) * 4 + 3], 4.0f);
  // Emptied, it takes appends again.
  buffer.Clear();
  EXPECT_TRUE(buffer.AddVec4(vector));
  EXPECT_EQ(buffer.GetCapacity(), velmora::ReusableBuffer::kCeiling);
}

TEST(ReusableBuffer, AResetAboveTheCeilingIsHeldToIt) {
  velmora_test::ScopedLogger logger;
  velmora::ReusableBuffer buffer;
  buffer.Reset(velmora::ReusableBuffer::kCeiling * 4);
  EXPECT_EQ(buffer.GetCapacity(), velmora::ReusableBuffer::kCeiling);
  EXPECT_EQ(logger->critical,
            std::vector<std::string>{"[ReusableBuffer] Requested 4194304 bytes are above the "
                                     "ceiling of 1048576 bytes"});
}

}  // namespace
