#include <gtest/gtest.h>

#include <memory>

#include "velmora/doubles/ModelFixture.h"
#include "velmora/doubles/RecordingLogger.h"
#include "velmora/model/IFrameRectChangedHandler.h"
#include "velmora/model/StageMeasures.h"

using velmora::Rect;
using velmora::Size;
using velmora::StageMeasures;

namespace stage_measures_test {
struct HandlerSpy : velmora::IFrameRectChangedHandler {
  void OnFrameRectChanged(const Rect& previous, const Rect& current, float, float) override {
    ++calls;
    last_previous = previous;
    last_current = current;
  }
  int calls = 0;
  Rect last_previous;
  Rect last_current;
};
}  // namespace stage_measures_test

TEST(StageMeasures, StartsWithTheImageAndUnitScales) {
  StageMeasures measures(Size(400, 300));
  EXPECT_EQ(measures.GetFrameRect(), Rect(0, 0, 400, 300));
  EXPECT_FLOAT_EQ(measures.GetScaleX(), 1.0f);
  EXPECT_FLOAT_EQ(measures.GetScaleY(), 1.0f);
  EXPECT_EQ(measures.GetScaledSize(), Size(400, 300));
  EXPECT_FALSE(measures.IsChanged());
}

TEST(StageMeasures, FrameChangeIsLoggedTellsTheHandlerAndMarksChanged) {
  velmora_test::ScopedLogger logger;
  StageMeasures measures(Size(400, 300));
  auto handler = std::make_shared<stage_measures_test::HandlerSpy>();
  measures.SetFrameRectChangedHandler(handler.get(), handler);
  measures.SetFrameRect(Rect(-10, 0, 400, 300.5f), false);
  EXPECT_EQ(handler->calls, 1);
  EXPECT_EQ(handler->last_previous, Rect(0, 0, 400, 300));
  EXPECT_EQ(handler->last_current, Rect(-10, 0, 400, 300.5f));
  EXPECT_TRUE(measures.IsChanged());
  EXPECT_TRUE(logger->HasInformation(
      "[StageMeasures] Changing the frame rect. Previous: (0, 0 -- 400, 300). "
      "New: (-10, 0 -- 400, 300.5)"));
}

TEST(StageMeasures, HandlerWhoseOwnerIsGoneIsNotCalled) {
  StageMeasures measures(Size(400, 300));
  auto handler = std::make_shared<stage_measures_test::HandlerSpy>();
  measures.SetFrameRectChangedHandler(handler.get(), handler);
  stage_measures_test::HandlerSpy* raw = handler.get();
  std::weak_ptr<void> watch = handler;
  handler.reset();
  ASSERT_TRUE(watch.expired());
  measures.SetFrameRect(Rect(1, 1, 2, 2), false);  // must not touch the dead handler
  EXPECT_EQ(measures.GetFrameRect(), Rect(1, 1, 2, 2));
  (void)raw;
}

TEST(StageMeasures, SameRectangleRecordsAndLogsNothing) {
  velmora_test::ScopedLogger logger;
  velmora_test::ModelFixture model;
  logger->information.clear();
  model.measures->SetFrameRect(model.measures->GetFrameRect(), true);
  EXPECT_EQ(model.holder->GetUndoRedoState().can_undo, 0);
  EXPECT_TRUE(logger->information.empty());
}

TEST(StageMeasures, RecordedChangeIsOneUndoStep) {
  velmora_test::ModelFixture model;
  model.measures->SetFrameRect(Rect(0, 0, 500, 300), true);
  EXPECT_EQ(model.holder->GetUndoRedoState().can_undo, 1);
  EXPECT_EQ(model.holder->Undo(), velmora::result::kDone);
  EXPECT_EQ(model.measures->GetFrameRect(), Rect(0, 0, 400, 300));
  EXPECT_EQ(model.holder->Redo(), velmora::result::kDone);
  EXPECT_EQ(model.measures->GetFrameRect(), Rect(0, 0, 500, 300));
}

TEST(StageMeasures, RecordingWithoutAHolderIsLoggedAndStillApplied) {
  velmora_test::ScopedLogger logger;
  StageMeasures measures(Size(400, 300));
  measures.SetFrameRect(Rect(0, 0, 10, 10), true);
  EXPECT_EQ(measures.GetFrameRect(), Rect(0, 0, 10, 10));
  EXPECT_TRUE(logger->HasCritical(
      "[StageMeasures] commands_holder_ is nullptr but we need to add the command"));
}

TEST(StageMeasures, ScaledSizeSetsTheScalesAndSwapsWithQuarterTurns) {
  StageMeasures measures(Size(400, 300));
  EXPECT_EQ(measures.SetScaledSize(Size(200, 600)), velmora::result::kDone);
  EXPECT_FLOAT_EQ(measures.GetScaleX(), 0.5f);
  EXPECT_FLOAT_EQ(measures.GetScaleY(), 2.0f);
  EXPECT_EQ(measures.GetScaledSize(), Size(200, 600));
  measures.SwapScalesClockwise();
  EXPECT_FLOAT_EQ(measures.GetScaleX(), 2.0f);
  measures.SwapScalesCounterclockwise();
  EXPECT_FLOAT_EQ(measures.GetScaleX(), 0.5f);
}

// The scale is a rounded quotient: 31 / 7 * 7 comes out a little below 31 in floats, and a plain
// truncation reported 30 pixels, so undoing a resize restored an image one pixel too small.
TEST(StageMeasures, ASizeJustSetComesBackWhole) {
  for (std::uint32_t frame = 1; frame <= 60; ++frame) {
    StageMeasures measures(Size(frame, frame + 1));
    for (std::uint32_t width = 1; width <= 400; ++width) {
      ASSERT_EQ(measures.SetScaledSize(Size(width, width + 3)), velmora::result::kDone);
      ASSERT_EQ(measures.GetScaledSize(), Size(width, width + 3)) << width << " over " << frame;
    }
  }
  // A genuinely fractional size is still cut to whole pixels.
  StageMeasures measures(Size(10, 10));
  measures.SetScaledSize(Size(15, 15));
  measures.SetFrameRect(Rect(0, 0, 11, 11), false);
  EXPECT_EQ(measures.GetScaledSize(), Size(16, 16));
  measures.SetFrameRect(Rect(0, 0, 9, 9), false);
  EXPECT_EQ(measures.GetScaledSize(), Size(13, 13));
}

// A zero scale would make every image-to-stage conversion divide by zero.
TEST(StageMeasures, EmptyScaledSizeOrEmptyFrameIsRefusedWith17) {
  velmora_test::ScopedLogger logger;
  StageMeasures measures(Size(400, 300));
  EXPECT_EQ(measures.SetScaledSize(Size(0, 300)), velmora::result::kBadArgument);
  EXPECT_EQ(measures.SetScaledSize(Size(300, 0)), velmora::result::kBadArgument);
  EXPECT_FLOAT_EQ(measures.GetScaleX(), 1.0f);
  EXPECT_FLOAT_EQ(measures.GetScaleY(), 1.0f);
  StageMeasures flat(Size(400, 0));
  EXPECT_EQ(flat.SetScaledSize(Size(10, 10)), velmora::result::kBadArgument);
  EXPECT_FALSE(logger->critical.empty());
}
