#include <gtest/gtest.h>

#include <memory>

#include "velmora/doubles/FakeFollower.h"
#include "velmora/doubles/FakeShape.h"
#include "velmora/doubles/FakeVisualsFactory.h"
#include "velmora/doubles/RecordingLogger.h"
#include "velmora/model/Changeable.h"
#include "velmora/model/Conversions.h"
#include "velmora/model/HitKind.h"
#include "velmora/model/IChangedForRenderObserverHelper.h"
#include "velmora/model/IChangedPermanentlyObserverHelper.h"
#include "velmora/model/IZOrderChangedObserverHelper.h"
#include "velmora/model/ImageFrame.h"
#include "velmora/model/MarkerKind.h"
#include "velmora/model/SupplementaryElement.h"

using velmora::Point;
using velmora::Rect;
using velmora_test::FakeShape;
using velmora_test::FakeVisualsFactory;

namespace mixins_test {

// Records whether the element was notifying when each notification arrived.
struct ChangeWatcher : velmora::IChangedForRenderObserverHelper,
                       velmora::IChangedPermanentlyObserverHelper,
                       velmora::IZOrderChangedObserverHelper {
  explicit ChangeWatcher(velmora::IChangeable* element) : element(element) {}
  void HandleChangedForRender() override {
    ++for_render;
    notifying_during_render = element->IsNotifying();
  }
  void HandleChangedPermanently() override {
    ++permanently;
    notifying_during_permanent = element->IsNotifying();
  }
  void HandleZOrderChanged() override { ++z_changes; }

  velmora::IChangeable* element;
  int for_render = 0;
  int permanently = 0;
  int z_changes = 0;
  bool notifying_during_render = true;
  bool notifying_during_permanent = false;
};

std::shared_ptr<ChangeWatcher> Watch(const std::shared_ptr<FakeShape>& shape) {
  auto watcher = std::make_shared<ChangeWatcher>(shape.get());
  shape->GetChangedForRenderObservers().Add(watcher.get(), watcher);
  shape->GetChangedPermanentlyObservers().Add(watcher.get(), watcher);
  shape->GetZOrderChangedObservers().Add(watcher.get(), watcher);
  return watcher;
}

}  // namespace mixins_test

TEST(ShapeBase, IdentityPropertiesAndNoZOrderAtFirst) {
  velmora::ShapeProperties properties;
  properties.line_width = 3.0f;
  properties.color = velmora::Color(1, 0, 0);
  properties.shadow = true;
  FakeShape shape(42, Rect(0, 0, 10, 10), properties);
  EXPECT_EQ(shape.GetHitKind(), velmora::hit_kind::kShape);
  EXPECT_EQ(shape.GetId(), 42);
  EXPECT_EQ(shape.GetSubId(), 0);
  EXPECT_TRUE(shape.HasProperties());
  EXPECT_FLOAT_EQ(shape.GetLineWidth(), 3.0f);
  EXPECT_EQ(shape.GetColor(), velmora::Color(1, 0, 0));
  EXPECT_TRUE(shape.GetShadow());
  EXPECT_FALSE(shape.HasZOrder());
  shape.SetId(7);
  shape.SetSubId(2);
  EXPECT_EQ(shape.GetId(), 7);
  EXPECT_EQ(shape.GetSubId(), 2);
}

TEST(ShapeBase, PropertySettersReportASettledChange) {
  auto shape = FakeShape::Make(1, Rect(0, 0, 10, 10));
  auto watcher = mixins_test::Watch(shape);
  shape->SetColor(velmora::Color(0, 1, 0));
  shape->SetShadow(true);
  shape->SetLineWidth(6.0f);
  EXPECT_EQ(watcher->permanently, 3);
  EXPECT_EQ(watcher->for_render, 0);
  EXPECT_FLOAT_EQ(shape->GetLineWidth(), 6.0f);
}

TEST(ShapeBase, IsNotifyingOnlyDuringAPermanentChange) {
  auto shape = FakeShape::Make(1, Rect(0, 0, 10, 10));
  auto watcher = mixins_test::Watch(shape);
  shape->NotifyChangedForRender();
  shape->NotifyChangedPermanently();
  EXPECT_FALSE(watcher->notifying_during_render);
  EXPECT_TRUE(watcher->notifying_during_permanent);
  EXPECT_FALSE(shape->IsNotifying());
}

TEST(ShapeBase, SetZOrderNotifiesEvenWhenUnchanged) {
  auto shape = FakeShape::Make(1, Rect(0, 0, 10, 10));
  auto watcher = mixins_test::Watch(shape);
  shape->SetZOrder(5);
  shape->SetZOrder(5);
  EXPECT_EQ(watcher->z_changes, 2);
  EXPECT_TRUE(shape->HasZOrder());
  EXPECT_EQ(shape->GetZOrder(), 5u);
}

TEST(ShapeBase, DestroyedWatcherIsDroppedWithoutACall) {
  auto shape = FakeShape::Make(1, Rect(0, 0, 10, 10));
  auto gone = mixins_test::Watch(shape);
  auto stays = mixins_test::Watch(shape);
  gone.reset();
  shape->NotifyChangedPermanently();
  EXPECT_EQ(stays->permanently, 1);
  EXPECT_EQ(shape->GetChangedPermanentlyObservers().Size(), 1u);
}

TEST(NotMixins, RefusingCapabilitiesAnswerTheirDefaults) {
  auto owner = FakeShape::Make(1, Rect(0, 0, 10, 10));
  velmora_test::FakeFollower element(velmora::hit_kind::kMarker, 3, 201, owner, nullptr, nullptr);
  velmora::Conversions::Values values;
  EXPECT_FALSE(element.IsBound());
  EXPECT_EQ(element.GetBounds(velmora::Conversions(values)), Rect(0, 0, 1, 1));
  EXPECT_FALSE(element.IsEditable());
  EXPECT_EQ(element.KeyPressed(1), velmora::result::kIgnored);
  EXPECT_EQ(element.InsertCharacter('a'), velmora::result::kIgnored);
  EXPECT_FALSE(element.PlaceCaret(Point{}));
  EXPECT_TRUE(element.IsEmpty());
  EXPECT_TRUE(element.GetText().text.empty());
  Point top{1, 2};
  Point bottom{3, 4};
  element.GetCaret(top, bottom);
  EXPECT_EQ(top, (Point{1, 2}));
  EXPECT_FALSE(element.HasProperties());
  EXPECT_EQ(element.GetColor(), velmora::Color(0, 0, 0, 1));
  EXPECT_FALSE(element.GetShadow());
  EXPECT_FLOAT_EQ(element.GetLineWidth(), 1.0f);
  EXPECT_FALSE(element.HasTarget());
  EXPECT_FALSE(element.HasManipulableTarget());
  EXPECT_EQ(element.GetTarget(), nullptr);
  EXPECT_FALSE(element.IsMovable());
  EXPECT_FALSE(element.IsDraggable());
  EXPECT_FALSE(element.IsSelectable());
  EXPECT_FALSE(element.RaisesOnSelect());
  EXPECT_TRUE(element.CreateMarkers(nullptr).empty());
}

TEST(NotMixins, NotIdentifiableKeepsAnElementOutOfTheHitTest) {
  auto frame = std::make_shared<velmora::ImageFrame>(nullptr, nullptr, nullptr);
  EXPECT_EQ(frame->GetHitKind(), velmora::hit_kind::kNone);
  EXPECT_EQ(frame->GetId(), 1);
  EXPECT_EQ(frame->GetSubId(), 0);
  EXPECT_EQ(frame->GetVisualKind(), 0);
}

TEST(SupplementaryElements, AnswerHitKindThreeAndVisualKind300) {
  struct Highlighter : velmora::SupplementaryElement {
    using SupplementaryElement::SupplementaryElement;
  };
  Highlighter highlighter(9);
  EXPECT_EQ(highlighter.GetHitKind(), velmora::hit_kind::kSupplementary);
  EXPECT_EQ(highlighter.GetId(), 9);
  EXPECT_EQ(highlighter.GetSubId(), 0);
  EXPECT_EQ(highlighter.GetVisualKind(), 300);
}

TEST(ManipulableMixin, DefaultsAnswerTheOrigin) {
  FakeShape shape(1, Rect(5, 5, 10, 10));
  velmora::Manipulable& markers = shape;
  EXPECT_EQ(markers.GetNMarkerPosition(), (Point{0, 0}));
  EXPECT_EQ(markers.GetStartMarkerPosition(), (Point{0, 0}));
  EXPECT_EQ(markers.Manipulable::GetFrameRect(), Rect());
}

TEST(ManipulableMixin, MarkersFollowTheElementAfterARefresh) {
  auto factory = std::make_shared<FakeVisualsFactory>();
  auto shape = FakeShape::Make(1, Rect(0, 0, 10, 10));
  auto marker = shape->CreateMarker(factory, velmora::marker_kind::kLineEnd, shape, shape,
                                    &velmora::IManipulable::MoveEndMarker,
                                    &velmora::IManipulable::GetNEMarkerPosition);
  ASSERT_NE(marker, nullptr);
  EXPECT_EQ(factory->last_setter, &velmora::IManipulable::MoveEndMarker);
  auto frames = shape->CreateMarkers(factory);
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(factory->last_style, 3);
  auto* frame = dynamic_cast<velmora_test::FakeFollower*>(frames[0].get());
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->rect, Rect(0, 0, 10, 10));

  shape->MoveBy(Point{5, -2});
  EXPECT_EQ(frame->rect, Rect(5, -2, 15, 8));
  auto* follower = dynamic_cast<velmora_test::FakeFollower*>(marker.get());
  EXPECT_EQ(follower->refresh_count, 1);
  EXPECT_EQ(shape->GetNeedRefreshMarkersObservers().Size(), 2u);

  frames.clear();
  shape->NotifyNeedRefreshMarkers();
  EXPECT_EQ(shape->GetNeedRefreshMarkersObservers().Size(), 1u);
}

TEST(ManipulableMixin, CreationFailuresAreLoggedAndAnswerNothing) {
  velmora_test::ScopedLogger logger;
  auto shape = FakeShape::Make(1, Rect(0, 0, 10, 10));
  EXPECT_EQ(shape->CreateMarker(nullptr, 200, shape, shape, &velmora::IManipulable::MoveEndMarker,
                                &velmora::IManipulable::GetEndMarkerPosition),
            nullptr);
  EXPECT_TRUE(logger->HasCritical("[Manipulable] visuals_factory is nullptr"));
  auto factory = std::make_shared<FakeVisualsFactory>();
  factory->fail = true;
  EXPECT_EQ(shape->CreateMarker(factory, 200, shape, shape, &velmora::IManipulable::MoveEndMarker,
                                &velmora::IManipulable::GetEndMarkerPosition),
            nullptr);
  EXPECT_EQ(shape->CreateSelectionFrame(factory, 0, shape, &velmora::IManipulable::GetFrameRect),
            nullptr);
  EXPECT_EQ(shape->CreateImageFrame(factory, shape, &velmora::IManipulable::GetFrameRect), nullptr);
  EXPECT_TRUE(logger->HasCritical("[Manipulable] Created nullptr marker"));
  EXPECT_TRUE(logger->HasCritical("[Manipulable] Created nullptr selection_frame"));
  EXPECT_TRUE(logger->HasCritical("[Manipulable] Created nullptr image_frame"));
  EXPECT_TRUE(shape->CreateMarkers(factory).empty());
  EXPECT_EQ(shape->GetNeedRefreshMarkersObservers().Size(), 0u);
}
