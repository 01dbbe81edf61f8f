#include <gtest/gtest.h>

#include <memory>

#include "velmora/doubles/FakeRenderers.h"
#include "velmora/doubles/FakeShape.h"
#include "velmora/doubles/RecordingLogger.h"
#include "velmora/model/BackImage.h"
#include "velmora/model/Conversions.h"
#include "velmora/model/ImageFrame.h"

using velmora::BackImage;
using velmora::ImageFrame;
using velmora::Matrix4;
using velmora::Rect;
using velmora::Size;
using velmora_test::FakeBackImageRenderer;
using velmora_test::FakeImageFrameRenderer;
using velmora_test::FakeShape;

TEST(BackImage, IsBoundButNeverHitAndDrawsWithItsRotation) {
  auto renderer = std::make_shared<FakeBackImageRenderer>();
  BackImage image(Size(400, 300), renderer);
  const velmora::Conversions conversions{velmora::Conversions::Values{}};
  EXPECT_TRUE(image.IsReady());
  EXPECT_TRUE(image.IsBound());
  EXPECT_EQ(image.GetBounds(conversions), Rect(0, 0, 400, 300));
  EXPECT_EQ(image.GetHitKind(), 0);
  EXPECT_FALSE(image.IsSelectable());
  EXPECT_FALSE(image.IsMovable());
  image.RotateClockwise(Matrix4::MakeQuarterTurnClockwise(200, 150));
  image.Render(conversions);
  image.RenderForHit(conversions);
  ASSERT_EQ(renderer->rendered.size(), 1u);
  EXPECT_EQ(renderer->rotations[0].GetDegrees(), 270);
  EXPECT_EQ(renderer->rendered[0], Rect(50, -50, 350, 350));
}

TEST(BackImage, FourTurnsGiveBackTheStart) {
  BackImage image(Size(400, 300), std::make_shared<FakeBackImageRenderer>());
  for (int i = 0; i < 4; ++i) {
    image.RotateCounterclockwise(Matrix4::MakeQuarterTurnCounterclockwise(200, 150));
  }
  EXPECT_EQ(image.GetRect(), Rect(0, 0, 400, 300));
  EXPECT_EQ(image.GetRotation().GetDegrees(), 0);
}

TEST(ImageFrame, FollowsItsTargetAndKeepsItsRectangleWhenTheTargetIsGone) {
  auto target = FakeShape::Make(1, Rect(0, 0, 10, 10));
  auto frame = std::make_shared<ImageFrame>(std::make_shared<FakeImageFrameRenderer>(), target,
                                            &velmora::IManipulable::GetFrameRect);
  target->GetNeedRefreshMarkersObservers().Add(frame.get(), frame);
  EXPECT_EQ(frame->GetRect(), Rect(0, 0, 10, 10));
  target->MoveBy(velmora::Point{5, 5});
  EXPECT_EQ(frame->GetRect(), target->GetFrameRect());
  target.reset();
  static_cast<velmora::INeedRefreshMarkersObserver&>(*frame).OnNeedRefreshMarkers();
  EXPECT_EQ(frame->GetRect(), Rect(5, 5, 15, 15));
}

TEST(ImageFrame, NotReadyWithoutARenderer) {
  velmora_test::ScopedLogger logger;
  ImageFrame frame(std::make_shared<FakeImageFrameRenderer>(false), nullptr, nullptr);
  EXPECT_FALSE(frame.IsReady());
  EXPECT_TRUE(logger->HasCritical("[ImageFrame] image_frame_renderer_ is nullptr or not ready"));
  EXPECT_EQ(frame.GetRect(), Rect());
  EXPECT_FALSE(frame.IsBound());
}
