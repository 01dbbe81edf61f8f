#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "velmora/doubles/FakeFollower.h"
#include "velmora/doubles/FakeRenderers.h"
#include "velmora/doubles/FakeShape.h"
#include "velmora/doubles/ModelFixture.h"
#include "velmora/doubles/RecordingLogger.h"
#include "velmora/model/HitKind.h"
#include "velmora/model/ImageFrame.h"

using velmora::ISceneElement;
using velmora::IStageIterator;
using velmora::Point;
using velmora::Rect;
using velmora::Size;
using velmora_test::FakeShape;
using velmora_test::ModelFixture;
namespace hit_kind = velmora::hit_kind;

namespace scene_test {

std::vector<ISceneElement*> Walk(std::unique_ptr<IStageIterator> it) {
  std::vector<ISceneElement*> elements;
  for (; it && it->HasCurrent(); it->Next()) elements.push_back(it->GetCurrent());
  return elements;
}

std::vector<ISceneElement*> Back(const ModelFixture& model) {
  return Walk(model.scene->CreateBackStageIterator());
}

std::vector<ISceneElement*> Front(const ModelFixture& model) {
  return Walk(model.scene->CreateFrontStageIterator());
}

std::shared_ptr<FakeShape> ShapeAt(std::uint16_t id, std::uint32_t z_order) {
  auto shape = FakeShape::Make(id, Rect(10, 10, 20, 20));
  shape->SetZOrder(z_order);
  return shape;
}

}  // namespace scene_test

using scene_test::Back;
using scene_test::Front;

TEST(Scene, FreshSceneHoldsOnlyTheBackgroundImageAtPositionOne) {
  ModelFixture model;
  ASSERT_TRUE(model.scene->IsReady());
  const auto back = Back(model);
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0], model.back_image.get());
  EXPECT_EQ(model.back_image->GetZOrder(), 1u);
  auto shape = FakeShape::Make(1, Rect(0, 0, 10, 10));
  ASSERT_TRUE(model.scene->AddShape(shape));
  EXPECT_EQ(shape->GetZOrder(), 2u);
  EXPECT_TRUE(Front(model).empty());
}

TEST(Scene, ElementsAddedInAnyOrderComeBackInZOrderOnTheirStage) {
  ModelFixture model;
  const std::uint32_t positions[] = {9, 3, 12, 5, 4};
  std::vector<std::shared_ptr<FakeShape>> shapes;
  for (std::uint16_t i = 0; i < 5; ++i) {
    shapes.push_back(scene_test::ShapeAt(static_cast<std::uint16_t>(i + 1), positions[i]));
    ASSERT_TRUE(model.scene->AddShape(shapes.back()));
  }
  auto marker = std::make_shared<velmora_test::FakeFollower>(hit_kind::kMarker, 1, 201, shapes[0],
                                                             nullptr, nullptr);
  ASSERT_TRUE(model.scene->AddToFrontStage(marker));

  const auto back = Back(model);
  ASSERT_EQ(back.size(), 6u);
  std::vector<std::uint32_t> order;
  for (ISceneElement* element : back) order.push_back(element->GetZOrder());
  EXPECT_EQ(order, (std::vector<std::uint32_t>{1, 3, 4, 5, 9, 12}));
  ASSERT_EQ(Front(model).size(), 1u);
  EXPECT_EQ(Front(model)[0], marker.get());
  // The marker took the next position of the scene's counter.
  EXPECT_EQ(marker->GetZOrder(), 2u);
}

TEST(Scene, ElementsAreFoundByHitKindAndId) {
  ModelFixture model;
  auto first = FakeShape::Make(1, Rect(0, 0, 10, 10));
  auto second = FakeShape::Make(2, Rect(0, 0, 10, 10));
  model.scene->AddShape(first);
  model.scene->AddShape(second);
  auto marker = std::make_shared<velmora_test::FakeFollower>(hit_kind::kMarker, 1, 201, first,
                                                             nullptr, nullptr);
  model.scene->AddToFrontStage(marker);

  EXPECT_EQ(model.scene->FindElement(hit_kind::kShape, 1), first);
  EXPECT_EQ(model.scene->FindElement(hit_kind::kShape, 2), second);
  EXPECT_EQ(model.scene->FindElement(hit_kind::kMarker, 1), marker);
  EXPECT_EQ(model.scene->FindElement(hit_kind::kShape, 3), nullptr);
  EXPECT_EQ(model.scene->FindElement(hit_kind::kNone, 1), nullptr);
  EXPECT_EQ(model.scene->FindElement(hit_kind::kSupplementary, 1), nullptr);
  EXPECT_EQ(model.scene->FindElement(7, 1), nullptr);

  ASSERT_TRUE(model.scene->RemoveShape(second));
  EXPECT_EQ(model.scene->FindElement(hit_kind::kShape, 2), nullptr);
  // Clearing the front stage drops the marker.
  EXPECT_EQ(model.scene->FindElement(hit_kind::kMarker, 1), nullptr);
}

TEST(Scene, BringToTopLiftsTheLowerShapeAboveEverything) {
  ModelFixture model;
  auto lower = FakeShape::Make(1, Rect(0, 0, 10, 10));
  auto upper = FakeShape::Make(2, Rect(0, 0, 10, 10));
  model.scene->AddShape(lower);
  model.scene->AddShape(upper);
  ASSERT_TRUE(model.scene->BringToTop(lower));
  EXPECT_GT(lower->GetZOrder(), upper->GetZOrder());
  ASSERT_EQ(Front(model).size(), 1u);
  EXPECT_EQ(Front(model)[0], lower.get());
  EXPECT_EQ(model.scene->FindElement(hit_kind::kShape, 1), lower);

  model.scene->ClearFrontStage();
  EXPECT_TRUE(Front(model).empty());
  const auto back = Back(model);
  ASSERT_EQ(back.size(), 3u);
  EXPECT_EQ(back.back(), lower.get());
}

TEST(Scene, BringToTopOfTheTopmostShapeKeepsItsPosition) {
  ModelFixture model;
  auto lower = FakeShape::Make(1, Rect(0, 0, 10, 10));
  auto upper = FakeShape::Make(2, Rect(0, 0, 10, 10));
  model.scene->AddShape(lower);
  model.scene->AddShape(upper);
  const std::uint32_t position = upper->GetZOrder();
  ASSERT_TRUE(model.scene->BringToTop(upper));
  EXPECT_EQ(upper->GetZOrder(), position);
}

TEST(Scene, BringToTopRefusals) {
  velmora_test::ScopedLogger logger;
  ModelFixture model;
  EXPECT_FALSE(model.scene->BringToTop(nullptr));
  EXPECT_TRUE(logger->HasCritical("[Scene::BringToTop] Trying to bring to front nullptr"));
  EXPECT_FALSE(model.scene->BringToTop(FakeShape::Make(5, Rect(0, 0, 1, 1))));
  EXPECT_TRUE(logger->HasCritical("[Scene::BringToTop] The element was not removed"));
}

TEST(Scene, RemovingASelectedShapeFindsItAfterTheFrontStageIsCleared) {
  ModelFixture model;
  auto shape = FakeShape::Make(1, Rect(0, 0, 10, 10));
  model.scene->AddShape(shape);
  model.scene->BringToTop(shape);
  ASSERT_TRUE(model.scene->RemoveShape(shape));
  EXPECT_EQ(Back(model).size(), 1u);
  EXPECT_TRUE(Front(model).empty());
  EXPECT_TRUE(shape->GetChangedPermanentlyObservers().IsEmpty());
}

TEST(Scene, RefusesEmptyAndUnknownElements) {
  velmora_test::ScopedLogger logger;
  ModelFixture model;
  EXPECT_FALSE(model.scene->AddShape(nullptr));
  EXPECT_FALSE(model.scene->AddToFrontStage(nullptr));
  EXPECT_TRUE(logger->HasCritical("[Scene] Trying to add nullptr scene_element"));
  EXPECT_FALSE(model.scene->RemoveShape(nullptr));
  EXPECT_FALSE(model.scene->RemoveShape(FakeShape::Make(9, Rect(0, 0, 1, 1))));
  EXPECT_TRUE(logger->HasCritical("[Scene::RemoveShape] Shape not found"));
  auto blind = std::make_shared<velmora::BackImage>(
      Size(10, 10), std::make_shared<velmora_test::FakeBackImageRenderer>(false));
  EXPECT_FALSE(model.scene->SetBackgroundImage(blind));
  EXPECT_FALSE(model.scene->SetBackgroundImage(nullptr));
  EXPECT_TRUE(
      logger->HasCritical("[Scene::SetBackgroundImage] back_image is nullptr or not ready"));
  EXPECT_TRUE(logger->HasCritical("[BackImage] back_image_renderer_ is nullptr or not ready"));
}

TEST(Scene, NotReadyNamesTheFirstMissingPart) {
  velmora_test::ScopedLogger logger;
  auto measures = std::make_shared<velmora::StageMeasures>(Size(10, 10));
  velmora::Scene without_measures(nullptr, nullptr);
  EXPECT_FALSE(without_measures.IsReady());
  EXPECT_EQ(logger->critical.back(), "[Scene] stage_measures_ is nullptr");
  velmora::Scene without_positioning(measures, nullptr);
  EXPECT_FALSE(without_positioning.IsReady());
  EXPECT_EQ(logger->critical.back(), "[Scene] visible_positioning is nullptr or not ready");
  auto blind = std::make_shared<velmora::VisiblePositioning>(Size(10, 10), nullptr);
  velmora::Scene unready_positioning(measures, blind);
  EXPECT_FALSE(unready_positioning.IsReady());
  EXPECT_EQ(logger->critical.back(), "[Scene] visible_positioning is nullptr or not ready");
}

TEST(Scene, AutoRecountGrowsTheFrameToTheBoundsAndShrinksItBack) {
  velmora_test::ScopedLogger logger;
  ModelFixture model;
  auto shape = FakeShape::Make(1, Rect(350.5f, -20.5f, 450.2f, 100));
  ASSERT_TRUE(model.scene->AddShape(shape));
  EXPECT_EQ(model.measures->GetFrameRect(), Rect(0, -21, 450, 300));
  EXPECT_TRUE(logger->HasInformation("[Scene] AutoRecountCheckRectChanged"));
  EXPECT_EQ(model.holder->GetUndoRedoState().can_undo, 0);

  shape->SetRectPermanently(Rect(10, 10, 20, 500));
  EXPECT_EQ(model.measures->GetFrameRect(), Rect(0, 0, 400, 500));

  ASSERT_TRUE(model.scene->RemoveShape(shape));
  EXPECT_EQ(model.measures->GetFrameRect(), Rect(0, 0, 400, 300));
}

TEST(Scene, UnboundElementsAndImageFramesNeverChangeTheFrame) {
  ModelFixture model;
  auto shape = FakeShape::Make(1, Rect(-100, -100, 900, 900));
  shape->bound = false;
  model.scene->AddShape(shape);
  auto frame = std::make_shared<velmora::ImageFrame>(
      std::make_shared<velmora_test::FakeImageFrameRenderer>(), shape,
      &velmora::IManipulable::GetFrameRect);
  EXPECT_EQ(frame->GetRect(), Rect(-100, -100, 900, 900));
  ASSERT_TRUE(model.scene->AddToFrontStage(frame));
  model.scene->ClearFrontStage();
  EXPECT_EQ(model.measures->GetFrameRect(), Rect(0, 0, 400, 300));
}

TEST(Scene, WithoutAutoRecountTheFrameOnlyGrowsAndEachGrowthIsUndoable) {
  velmora_test::ScopedLogger logger;
  ModelFixture model;
  model.scene->SetAutoRecountMode(false);
  auto shape = FakeShape::Make(1, Rect(300, 200, 500, 350.5f));
  ASSERT_TRUE(model.scene->AddShape(shape));
  EXPECT_TRUE(logger->HasInformation("[Scene] CheckRectChangedWithElement"));
  EXPECT_EQ(model.measures->GetFrameRect(), Rect(0, 0, 500, 350));

  shape->SetRectPermanently(Rect(-40, 0, 10, 10));
  EXPECT_TRUE(logger->HasInformation("[Scene] ModifyRecountCheckRectChanged"));
  EXPECT_EQ(model.measures->GetFrameRect(), Rect(-40, 0, 500, 350));

  ASSERT_EQ(model.holder->Undo(), velmora::result::kDone);
  EXPECT_EQ(model.measures->GetFrameRect(), Rect(0, 0, 500, 350));
  ASSERT_EQ(model.holder->Undo(), velmora::result::kDone);
  EXPECT_EQ(model.measures->GetFrameRect(), Rect(0, 0, 400, 300));
  // Removing the shape does not shrink the frame in this mode.
  model.holder->Redo();
  model.scene->RemoveShape(shape);
  EXPECT_EQ(model.measures->GetFrameRect(), Rect(0, 0, 500, 350));
}

TEST(Scene, QuarterTurnRecountsTheFrameAndSwapsTheScales) {
  ModelFixture model;
  model.measures->SetScaledSize(Size(800, 150));
  ASSERT_EQ(model.scene->RotateCounterclockwise(Point{200, 150}), velmora::result::kDone);
  EXPECT_EQ(model.back_image->GetRect(), Rect(50, -50, 350, 350));
  EXPECT_EQ(model.back_image->GetRotation().GetDegrees(), 90);
  EXPECT_EQ(model.measures->GetFrameRect(), Rect(50, -50, 350, 350));
  EXPECT_FLOAT_EQ(model.measures->GetScaleX(), 0.5f);
  EXPECT_FLOAT_EQ(model.measures->GetScaleY(), 2.0f);
  EXPECT_EQ(model.measures->GetScaledSize(), Size(150, 800));

  model.scene->RotateCounterclockwise(Point{200, 150});
  EXPECT_EQ(model.back_image->GetRect(), Rect(0, 0, 400, 300));
  EXPECT_EQ(model.back_image->GetRotation().GetDegrees(), 180);
  EXPECT_EQ(model.measures->GetFrameRect(), Rect(0, 0, 400, 300));
}

TEST(Scene, QuarterTurnTurnsShapesOnBothStages) {
  ModelFixture model;
  auto back = FakeShape::Make(1, Rect(0, 0, 10, 20));
  auto lifted = FakeShape::Make(2, Rect(0, 0, 10, 20));
  model.scene->AddShape(back);
  model.scene->AddShape(lifted);
  model.scene->BringToTop(lifted);
  model.scene->RotateClockwise(Point{0, 0});
  EXPECT_EQ(back->rect, Rect(0, -10, 20, 0));
  EXPECT_EQ(lifted->rect, Rect(0, -10, 20, 0));
  EXPECT_EQ(model.back_image->GetRotation().GetDegrees(), 270);
}

TEST(Scene, QuarterTurnWithoutAutoRecountTurnsTheFrameWithoutAnUndoStep) {
  velmora_test::ScopedLogger logger;
  ModelFixture model;
  model.scene->SetAutoRecountMode(false);
  model.measures->SetFrameRect(Rect(10, 10, 110, 60), false);
  model.scene->RotateCounterclockwise(Point{0, 0});
  EXPECT_TRUE(logger->HasInformation("[Scene] RotateRecountCheckRectChanged"));
  EXPECT_EQ(model.measures->GetFrameRect(), Rect(-60, 10, -10, 110));
  EXPECT_EQ(model.holder->GetUndoRedoState().can_undo, 0);
}

TEST(Scene, StageReordersWhenAPositionChanges) {
  ModelFixture model;
  auto a = scene_test::ShapeAt(1, 5);
  auto b = scene_test::ShapeAt(2, 6);
  auto c = scene_test::ShapeAt(3, 7);
  model.scene->AddShape(a);
  model.scene->AddShape(b);
  model.scene->AddShape(c);
  a->SetZOrder(10);
  auto back = Back(model);
  ASSERT_EQ(back.size(), 4u);
  EXPECT_EQ(back[1], b.get());
  EXPECT_EQ(back[3], a.get());
  // Equal positions end in reverse of their old order.
  b->SetZOrder(7);
  back = Back(model);
  EXPECT_EQ(back[1], c.get());
  EXPECT_EQ(back[2], b.get());
}

TEST(Scene, ChangeFlagsForTheRenderer) {
  ModelFixture model;
  auto shape = FakeShape::Make(1, Rect(0, 0, 10, 10));
  model.scene->AddShape(shape);
  EXPECT_TRUE(model.scene->IsChanged());
  EXPECT_TRUE(model.scene->IsBackStageChanged());
  model.scene->ResetChanged();
  model.scene->ResetBackStageChanged();
  EXPECT_FALSE(model.scene->IsChanged());
  shape->NotifyChangedForRender();
  EXPECT_TRUE(model.scene->IsChanged());
  EXPECT_TRUE(model.scene->IsBackStageChanged());
}

// Undo commands keep shapes alive after the editor has gone: their stages must drop out unheard.
TEST(Scene, AShapeThatOutlivesItsSceneForgetsTheStages) {
  auto measures = std::make_shared<velmora::StageMeasures>(Size(100, 100));
  auto positioning = std::make_shared<velmora::VisiblePositioning>(Size(200, 200), measures);
  auto scene = std::make_shared<velmora::Scene>(measures, positioning);
  auto shape = FakeShape::Make(1, Rect(0, 0, 10, 10));
  scene->AddShape(shape);
  scene->BringToTop(shape);
  ASSERT_FALSE(shape->GetChangedPermanentlyObservers().IsEmpty());
  scene.reset();
  shape->SetColor(velmora::Color(1, 0, 0));
  shape->NotifyChangedForRender();
  shape->SetZOrder(9);
  EXPECT_TRUE(shape->GetChangedPermanentlyObservers().IsEmpty());
  EXPECT_TRUE(shape->GetChangedForRenderObservers().IsEmpty());
  EXPECT_TRUE(shape->GetZOrderChangedObservers().IsEmpty());
}
