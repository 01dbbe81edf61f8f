#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "velmora/doubles/ModelFixture.h"
#include "velmora/model/Conversions.h"
#include "velmora/model/IConversions.h"

using velmora::Conversions;
using velmora::Point;
using velmora::Rect;
using velmora::ScreenPoint;
using velmora::Size;

namespace conversions_test {

Conversions::Values SampleValues() {
  Conversions::Values values;
  values.frame_rect = Rect(-20, 10, 380, 310);
  values.window_size = Size(800, 600);
  values.scale_x = 2.0f;
  values.scale_y = 0.5f;
  values.zoom = 1.5f;
  values.x_offset = 10.4f;
  values.y_offset = -20.6f;
  values.display_scale_factor = 2.0f;
  return values;
}

}  // namespace conversions_test

TEST(Conversions, FormulasBetweenTheSpaces) {
  const Conversions c(conversions_test::SampleValues());
  EXPECT_FLOAT_EQ(c.StageXToImage(0), 40.0f);
  EXPECT_FLOAT_EQ(c.StageYToImage(30), 10.0f);
  EXPECT_FLOAT_EQ(c.StageLengthToImage(4), 5.0f);
  EXPECT_FLOAT_EQ(c.StageWidthToImage(4), 8.0f);
  EXPECT_FLOAT_EQ(c.StageHeightToImage(4), 2.0f);
  EXPECT_FLOAT_EQ(c.ImageXToStage(40), 0.0f);
  EXPECT_FLOAT_EQ(c.ImageLengthToStage(5), 4.0f);
  EXPECT_FLOAT_EQ(c.ImageXToView(10), 15.0f);
  EXPECT_FLOAT_EQ(c.ViewLengthToImage(15), 10.0f);
  // Offsets are taken to whole pixels: 10 and -21.
  EXPECT_EQ(c.StagePointToView(Point{0, 30}), (ScreenPoint{70, -6}));
  EXPECT_EQ(c.StagePointToZoomedImage(Point{0, 30}), (Point{60, 15}));
  EXPECT_FLOAT_EQ(c.PointLengthToStage(3), c.ViewLengthToStage(6));
  EXPECT_FLOAT_EQ(c.StageLengthToPoint(4), c.StageLengthToView(4) / 2.0f);
  EXPECT_EQ(c.StageRectToImage(Rect(0, 30, -10, 20)), Rect(20, 5, 40, 10));
}

TEST(Conversions, ShapePropertiesTakeTheWidthInScreenPoints) {
  const Conversions c(conversions_test::SampleValues());
  velmora::EditorProperties properties;
  properties.line_width = velmora::LineWidth(6);
  properties.color = velmora::Color(0.2f, 0.4f, 0.6f);
  properties.shadow = true;
  const velmora::ShapeProperties shape = c.ToShapeProperties(properties);
  // 6 points * display factor 2 = 12 view pixels = 8 image pixels = 6.4 stage units.
  EXPECT_FLOAT_EQ(shape.line_width, 6.4f);
  EXPECT_EQ(shape.color, properties.color);
  EXPECT_TRUE(shape.shadow);
}

TEST(Conversions, MatricesMapIntoTheWindow) {
  const Conversions c(conversions_test::SampleValues());
  const auto ndc = [](const velmora::Matrix4& m, Point p) { return velmora::TransformPoint(m, p); };
  // The window matrix maps view pixels; (0, 0) is the lower left corner.
  const Point low = ndc(c.GetWindowMatrix(), Point{0, 0});
  const Point high = ndc(c.GetWindowMatrix(), Point{800, 600});
  EXPECT_NEAR(low.x, -1, 1e-6f);
  EXPECT_NEAR(low.y, -1, 1e-6f);
  EXPECT_NEAR(high.x, 1, 1e-6f);
  EXPECT_NEAR(high.y, 1, 1e-6f);
  // The image matrix maps image pixels through zoom and offsets.
  const Point corner = ndc(c.GetImageMatrix(), Point{100, 100});
  EXPECT_NEAR(corner.x, (100 * 1.5f + 10) * 2 / 800 - 1, 1e-5f);
  EXPECT_NEAR(corner.y, (100 * 1.5f - 21) * 2 / 600 - 1, 1e-5f);
  const Point zoomed = ndc(c.GetViewMatrix(), Point{150, 150});
  EXPECT_NEAR(zoomed.x, corner.x, 1e-5f);
  EXPECT_NEAR(zoomed.y, corner.y, 1e-5f);
}

// View <-> image <-> stage round trips for every combination of zoom, image scale and quarter
// turns of the document.
TEST(Conversions, RoundTripsOnATableOfPointsZoomsAndQuarterTurns) {
  const float zooms[] = {0.1f, 0.37f, 1.0f, 2.5f, 4.0f};
  const Size scaled_sizes[] = {Size(400, 300), Size(800, 150), Size(123, 457)};
  const Point stage_points[] = {{0, 0}, {400, 300}, {-35.25f, 512.5f}, {199.9f, -0.1f}};
  const ScreenPoint view_points[] = {{0, 0}, {17, 993}, {-250, 40}, {999, 999}, {500, 1}};
  for (int turns = 0; turns < 4; ++turns) {
    for (const Size& scaled : scaled_sizes) {
      for (float zoom : zooms) {
        velmora_test::ModelFixture model(Size(400, 300), Size(1000, 1000));
        ASSERT_EQ(model.measures->SetScaledSize(scaled), velmora::result::kDone);
        for (int t = 0; t < turns; ++t) model.scene->RotateCounterclockwise(Point{200, 150});
        model.positioning->Fit();
        const float relative = zoom / model.positioning->GetZoom();
        model.positioning->SetScale(ScreenPoint{500, 500}, relative);
        ASSERT_NEAR(model.positioning->GetZoom(), zoom, 1e-4f);
        auto c = model.positioning->CreateConversions();
        ASSERT_NE(c, nullptr);
        const std::string where =
            "turns " + std::to_string(turns) + ", zoom " + std::to_string(zoom) + ", scaled " +
            std::to_string(scaled.GetWidth()) + "x" + std::to_string(scaled.GetHeight());
        for (const ScreenPoint& v : view_points) {
          EXPECT_EQ(c->StagePointToView(c->ViewPointToStage(v)), v) << where;
        }
        const float smallest_scale =
            std::min(model.measures->GetScaleX(), model.measures->GetScaleY());
        const float one_view_pixel = 1.0f / (zoom * smallest_scale);
        for (const Point& p : stage_points) {
          const Point image = c->StagePointToImage(p);
          const Point back = c->ImagePointToStage(image);
          EXPECT_NEAR(back.x, p.x, 1e-3f) << where;
          EXPECT_NEAR(back.y, p.y, 1e-3f) << where;
          const Point zoomed = c->StagePointToZoomedImage(p);
          EXPECT_NEAR(zoomed.x, image.x * zoom, 1e-2f) << where;
          EXPECT_NEAR(zoomed.y, image.y * zoom, 1e-2f) << where;
          const Point via_view = c->ViewPointToStage(c->StagePointToView(p));
          EXPECT_NEAR(via_view.x, p.x, one_view_pixel) << where;
          EXPECT_NEAR(via_view.y, p.y, one_view_pixel) << where;
        }
      }
    }
  }
}

TEST(Conversions, WholePixelsRoundTripExactlyAtZoomOne) {
  velmora_test::ModelFixture model(Size(400, 300), Size(1000, 1000));
  model.positioning->Fit();
  auto c = model.positioning->CreateConversions();
  for (int x = -3; x <= 1003; x += 101) {
    for (int y = -7; y <= 1001; y += 97) {
      const ScreenPoint p{x, y};
      EXPECT_EQ(c->StagePointToView(c->ViewPointToStage(p)), p);
    }
  }
}

TEST(Conversions, SnapshotDoesNotFollowLaterChanges) {
  velmora_test::ModelFixture model;
  model.positioning->Fit();
  auto before = model.positioning->CreateConversions();
  model.positioning->SetScale(ScreenPoint{0, 0}, 2.0f);
  model.measures->SetFrameRect(Rect(-5, -5, 400, 300), false);
  EXPECT_FLOAT_EQ(before->GetScale(), 1.0f);
  EXPECT_EQ(before->GetFrameRect(), Rect(0, 0, 400, 300));
}
