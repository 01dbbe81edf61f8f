#include <gtest/gtest.h>

#include <memory>

#include "velmora/doubles/RecordingLogger.h"
#include "velmora/model/IConversions.h"
#include "velmora/model/IMeasuresChangedObserver.h"
#include "velmora/model/StageMeasures.h"
#include "velmora/model/VisiblePositioning.h"

using velmora::Measures;
using velmora::Rect;
using velmora::ScreenPoint;
using velmora::Size;
using velmora::StageMeasures;
using velmora::VisiblePositioning;
namespace result = velmora::result;

namespace positioning_test {

struct MeasuresSpy : velmora::IMeasuresChangedObserver {
  void OnMeasuresChanged() override { ++calls; }
  int calls = 0;
};

struct View {
  View(Size image, Size window)
      : measures(std::make_shared<StageMeasures>(image)),
        positioning(std::make_shared<VisiblePositioning>(window, measures)),
        spy(std::make_shared<MeasuresSpy>()) {
    measures->SetFrameRectChangedHandler(positioning.get(), positioning);
    positioning->GetMeasuresChangedObservers().Add(spy.get(), spy);
  }
  std::shared_ptr<StageMeasures> measures;
  std::shared_ptr<VisiblePositioning> positioning;
  std::shared_ptr<MeasuresSpy> spy;
};

}  // namespace positioning_test

using positioning_test::View;

TEST(VisiblePositioning, FitCentresASmallImageWithoutEnlargingIt) {
  velmora_test::ScopedLogger logger;
  View view(Size(400, 300), Size(1000, 1000));
  EXPECT_EQ(view.positioning->Fit(), result::kDone);
  EXPECT_FLOAT_EQ(view.positioning->GetZoom(), 1.0f);
  EXPECT_FLOAT_EQ(view.positioning->GetXOffset(), 300.0f);
  EXPECT_FLOAT_EQ(view.positioning->GetYOffset(), 350.0f);
  EXPECT_EQ(view.spy->calls, 1);
  EXPECT_TRUE(view.positioning->IsChanged());
  EXPECT_TRUE(logger->HasInformation(
      "[VisiblePositioning] Fit. Absolute scale: 1, x_offset: 300, y_offset: 350"));
}

TEST(VisiblePositioning, FitShrinksALargeImageAndCentresItAcross) {
  View view(Size(2000, 1000), Size(1000, 1000));
  EXPECT_EQ(view.positioning->Fit(), result::kDone);
  EXPECT_FLOAT_EQ(view.positioning->GetZoom(), 0.5f);
  EXPECT_FLOAT_EQ(view.positioning->GetXOffset(), 0.0f);
  EXPECT_FLOAT_EQ(view.positioning->GetYOffset(), 250.0f);
}

TEST(VisiblePositioning, FitZoomsUpToTheImageScaleFactor) {
  View view(Size(400, 300), Size(1000, 1000));
  EXPECT_EQ(view.positioning->SetImageScaleFactor(2.0f), result::kDone);
  EXPECT_EQ(view.positioning->Fit(), result::kDone);
  EXPECT_FLOAT_EQ(view.positioning->GetZoom(), 2.0f);
  EXPECT_EQ(view.positioning->GetMeasures().content_size, Size(800, 600));
}

TEST(VisiblePositioning, FitOfAnEmptyWindowAnswers32AndChangesNothing) {
  View view(Size(400, 300), Size(0, 0));
  EXPECT_EQ(view.positioning->Fit(), result::kExpired);
  EXPECT_FLOAT_EQ(view.positioning->GetZoom(), 1.0f);
  EXPECT_EQ(view.spy->calls, 0);
  EXPECT_FALSE(view.positioning->IsChanged());
}

// An image without size would make the fitted zoom a division by zero.
TEST(VisiblePositioning, FitOfAnImageWithoutSizeAnswers17) {
  velmora_test::ScopedLogger logger;
  View view(Size(0, 300), Size(1000, 1000));
  EXPECT_EQ(view.positioning->Fit(), result::kBadArgument);
  EXPECT_FLOAT_EQ(view.positioning->GetZoom(), 1.0f);
  EXPECT_EQ(view.spy->calls, 0);
}

TEST(VisiblePositioning, ZoomIsClampedToTheRangeWithResult2) {
  const struct {
    float relative;
    velmora::ResultCode code;
    float zoom;
  } cases[] = {
      {0.0f, result::kBadArgument, 1.0f}, {-1.0f, result::kBadArgument, 1.0f},
      {8.0f, result::kLimited, 4.0f},     {0.05f, result::kLimited, 0.1f},
      {4.0f, result::kDone, 4.0f},        {0.1f, result::kDone, 0.1f},
      {1.5f, result::kDone, 1.5f},
  };
  for (const auto& c : cases) {
    View view(Size(400, 300), Size(1000, 1000));
    view.positioning->Fit();
    EXPECT_EQ(view.positioning->SetScale(ScreenPoint{500, 500}, c.relative), c.code)
        << "relative " << c.relative;
    EXPECT_NEAR(view.positioning->GetZoom(), c.zoom, 1e-6f) << "relative " << c.relative;
  }
}

TEST(VisiblePositioning, ZoomKeepsThePointUnderTheCentreWhenTheImageOverflows) {
  velmora_test::ScopedLogger logger;
  View view(Size(4000, 4000), Size(1000, 1000));
  view.positioning->Fit();  // zoom 0.25, offsets 0
  auto before = view.positioning->CreateConversions();
  const velmora::Point under = before->ViewPointToStage(ScreenPoint{400, 600});
  EXPECT_EQ(view.positioning->SetScale(ScreenPoint{400, 600}, 2.0f), result::kDone);
  auto after = view.positioning->CreateConversions();
  const ScreenPoint back = after->StagePointToView(under);
  EXPECT_NEAR(back.x, 400, 1);
  EXPECT_NEAR(back.y, 600, 1);
  EXPECT_TRUE(logger->HasInformation(
      "[VisiblePositioning] Set scale. Center: (400,  600). Relative scale: 2. Absolute scale: "
      "0.5, x_offset: -400, y_offset: -600"));
}

TEST(VisiblePositioning, ScaleFactorsRefuseTinyValues) {
  View view(Size(400, 300), Size(1000, 1000));
  EXPECT_EQ(view.positioning->SetBackingScaleFactor(0.1f), result::kBadArgument);
  EXPECT_EQ(view.positioning->SetBackingScaleFactor(0.11f), result::kDone);
  EXPECT_TRUE(view.positioning->IsChanged());
  view.positioning->ResetChanged();
  EXPECT_EQ(view.positioning->SetDisplayScaleFactor(0.1f), result::kBadArgument);
  EXPECT_EQ(view.positioning->SetDisplayScaleFactor(2.0f), result::kDone);
  EXPECT_FLOAT_EQ(view.positioning->GetDisplayScaleFactor(), 2.0f);
  EXPECT_FALSE(view.positioning->IsChanged());
  EXPECT_EQ(view.spy->calls, 0);
}

TEST(VisiblePositioning, UnchangedImageScaleFactorNotifiesNobody) {
  View view(Size(400, 300), Size(1000, 1000));
  EXPECT_EQ(view.positioning->SetImageScaleFactor(1.0f), result::kDone);
  EXPECT_EQ(view.spy->calls, 0);
  EXPECT_EQ(view.positioning->SetImageScaleFactor(2.0f), result::kDone);
  EXPECT_FLOAT_EQ(view.positioning->GetZoom(), 2.0f);
  EXPECT_EQ(view.spy->calls, 1);
}

TEST(VisiblePositioning, ImageScaleFactorThatIsNotPositiveIsRefusedAndChangesNothing) {
  View view(Size(400, 300), Size(1000, 1000));
  EXPECT_EQ(view.positioning->SetImageScaleFactor(0.0f), result::kBadArgument);
  EXPECT_EQ(view.positioning->SetImageScaleFactor(-2.0f), result::kBadArgument);
  EXPECT_FLOAT_EQ(view.positioning->GetImageScaleFactor(), 1.0f);
  EXPECT_EQ(view.positioning->SetImageScaleFactor(2.0f), result::kDone);
  EXPECT_FLOAT_EQ(view.positioning->GetZoom(), 2.0f);
}

TEST(VisiblePositioning, MeasuresOfAFittedSmallImage) {
  View view(Size(400, 300), Size(1000, 1000));
  view.positioning->Fit();
  const Measures measures = view.positioning->GetMeasures();
  EXPECT_EQ(measures.x, -300);
  EXPECT_EQ(measures.y, 300 + 350 - 1000);
  EXPECT_EQ(measures.horizontal_scroll, 0);
  EXPECT_EQ(measures.vertical_scroll, 0);
  EXPECT_EQ(measures.content_size, Size(400, 300));
  EXPECT_EQ(measures.window_size, Size(1000, 1000));
}

TEST(VisiblePositioning, ScrollingAnOverflowingImageIsTheInverseOfItsMeasures) {
  View view(Size(3000, 2000), Size(1000, 800));
  view.positioning->ScaleOneToOne(ScreenPoint{500, 400});
  const Measures start = view.positioning->GetMeasures();
  EXPECT_EQ(start.horizontal_scroll, 1);
  EXPECT_EQ(start.vertical_scroll, 1);
  EXPECT_EQ(view.positioning->SetBaseX(700), result::kDone);
  EXPECT_EQ(view.positioning->SetBaseY(250), result::kDone);
  const Measures scrolled = view.positioning->GetMeasures();
  EXPECT_EQ(scrolled.x, 700);
  EXPECT_EQ(scrolled.y, 250);
  // Scrolling past the edge never opens a gap.
  view.positioning->SetBaseX(-50);
  EXPECT_EQ(view.positioning->GetMeasures().x, 0);
  view.positioning->SetBaseX(5000);
  EXPECT_EQ(view.positioning->GetMeasures().x, 2000);
}

TEST(VisiblePositioning, ResizingTheWindowRefusesAnEmptySizeAndRecentres) {
  velmora_test::ScopedLogger logger;
  View view(Size(400, 300), Size(1000, 1000));
  view.positioning->Fit();
  EXPECT_EQ(view.positioning->ResizeWindow(Size(0, 10)), result::kBadArgument);
  EXPECT_TRUE(logger->HasCritical("[VisiblePositioning] Empty window size passed"));
  EXPECT_EQ(view.positioning->ResizeWindow(Size(600, 500)), result::kDone);
  EXPECT_TRUE(logger->HasInformation("[VisiblePositioning] Rezize window. New size: (600, 500)"));
  EXPECT_FLOAT_EQ(view.positioning->GetXOffset(), 100.0f);
  EXPECT_FLOAT_EQ(view.positioning->GetYOffset(), 100.0f);
  EXPECT_EQ(view.positioning->GetWindowSize(), Size(600, 500));
}

TEST(VisiblePositioning, FrameGrowthKeepsTheContentInPlace) {
  View view(Size(4000, 4000), Size(1000, 1000));
  view.positioning->ScaleOneToOne(ScreenPoint{0, 0});
  view.positioning->SetBaseX(1000);
  view.positioning->SetBaseY(1000);
  auto before = view.positioning->CreateConversions();
  const velmora::Point content{1500, 2000};
  const ScreenPoint where = before->StagePointToView(content);
  view.measures->SetFrameRect(Rect(-100, -50, 4000, 4000), false);
  const ScreenPoint now = view.positioning->CreateConversions()->StagePointToView(content);
  EXPECT_EQ(now, where);
}

TEST(VisiblePositioning, NotReadyWithoutMeasures) {
  velmora_test::ScopedLogger logger;
  VisiblePositioning positioning(Size(10, 10), nullptr);
  EXPECT_FALSE(positioning.IsReady());
  EXPECT_TRUE(logger->HasCritical("[VisiblePositioning] stage_measures is nullptr"));
}
