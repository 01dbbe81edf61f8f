#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "velmora/doubles/ExactText.h"
#include "velmora/doubles/FakeShape.h"
#include "velmora/doubles/ScopedBoundsCheck.h"
#include "velmora/doubles/ShapeInput.h"
#include "velmora/model/Geometry.h"
#include "velmora/model/IConversions.h"
#include "velmora/model/VectorBasedStage.h"

using velmora::Rect;
using velmora_test::ExactText;
using velmora_test::FakeShape;

namespace union_bounds_cache_test {

// Its bounds grow with the zoom, as an outline of a fixed width on the screen does: a cache
// keyed on anything less than the conversions would answer stale bounds for it.
class ZoomedShape : public FakeShape {
 public:
  using FakeShape::FakeShape;
  Rect GetBounds(const velmora::IConversions& conversions) const override {
    const float grow = conversions.ViewLengthToStage(1.5f);
    return Rect(rect.min.x - grow, rect.min.y - grow, rect.max.x + grow, rect.max.y + grow);
  }
};

// The union as the stage defines it, written independently of the stage: bottom to top, the
// first bound element as it is, every later one growing it with the grown coordinates floored.
std::string WalkedUnion(const velmora::VectorBasedStage& stage,
                        const velmora::IConversions& conversions) {
  bool any = false;
  Rect bounds;
  for (auto it = stage.CreateIterator(); it->HasCurrent(); it->Next()) {
    if (!it->GetCurrent()->IsBound()) continue;
    const Rect element = it->GetCurrent()->GetBounds(conversions);
    if (any) {
      velmora::ExtendRectFloored(bounds, element);
    } else {
      bounds = element;
      any = true;
    }
  }
  return any ? ExactText(bounds) : "none";
}

std::string CachedUnion(velmora::VectorBasedStage& stage,
                        const velmora::IConversions& conversions) {
  Rect bounds;
  return stage.UnionBounds(bounds, conversions) ? ExactText(bounds) : "none";
}

}  // namespace union_bounds_cache_test

using union_bounds_cache_test::CachedUnion;
using union_bounds_cache_test::WalkedUnion;
using union_bounds_cache_test::ZoomedShape;

// Random adds (also below the lowest element and at equal positions), removals, reported
// changes of geometry, position and boundness, clears and zoom changes, on quarter-unit
// coordinates so that the flooring of grown coordinates matters: after every step the cached
// union equals the walk.
TEST(UnionBoundsCache, AnswersExactlyWhatAWalkGivesAfterAnyEdit) {
  const velmora::Conversions zooms[] = {velmora_test::ConversionsAtZoom(1.0f),
                                        velmora_test::ConversionsAtZoom(2.0f),
                                        velmora_test::ConversionsAtZoom(0.5f)};
  int compared = 0;
  for (std::uint32_t seed = 1; seed <= 30; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    auto between = [&random](int low, int high) {
      return std::uniform_int_distribution<int>(low, high)(random);
    };
    auto any_rect = [&between] {
      const float x = static_cast<float>(between(-400, 400)) / 4.0f;
      const float y = static_cast<float>(between(-400, 400)) / 4.0f;
      return Rect(x, y, x + static_cast<float>(between(0, 200)) / 4.0f,
                  y + static_cast<float>(between(0, 200)) / 4.0f);
    };
    velmora::VectorBasedStage stage;
    std::vector<std::shared_ptr<FakeShape>> held;
    const velmora::Conversions* conversions = &zooms[0];
    std::uint16_t next_id = 1;
    for (int step = 0; step < 300; ++step) {
      const int pick = between(0, 9);
      if (pick <= 3 || held.empty()) {
        std::shared_ptr<FakeShape> shape;
        if (between(0, 1) == 0) {
          shape = std::make_shared<ZoomedShape>(next_id++, any_rect());
        } else {
          shape = std::make_shared<FakeShape>(next_id++, any_rect());
        }
        shape->bound = between(0, 5) != 0;
        shape->SetZOrder(static_cast<std::uint32_t>(between(1, 40)));
        stage.Add(shape, true);
        held.push_back(shape);
      } else {
        const auto index = static_cast<std::size_t>(between(0, static_cast<int>(held.size()) - 1));
        const auto& shape = held[index];
        switch (pick) {
          case 4:
          case 5:
            stage.Remove(shape);
            held.erase(held.begin() + static_cast<std::ptrdiff_t>(index));
            break;
          case 6:
            shape->SetRectPermanently(any_rect());
            break;
          case 7:
            shape->SetZOrder(static_cast<std::uint32_t>(between(1, 40)));
            break;
          case 8:
            shape->bound = !shape->bound;
            shape->NotifyChangedForRender();
            break;
          default:
            if (between(0, 9) == 0) {
              stage.Clear();
              held.clear();
            } else {
              conversions = &zooms[between(0, 2)];
            }
            break;
        }
      }
      ASSERT_EQ(CachedUnion(stage, *conversions), WalkedUnion(stage, *conversions))
          << "step " << step;
      ++compared;
    }
  }
  EXPECT_EQ(compared, 30 * 300);
}

// The check that the random edits run under must be able to fail: an element that changes its
// bounds without telling its stage leaves the cache stale, and the check says so.
TEST(UnionBoundsCache, TheCheckReportsAnElementThatChangedWithoutTelling) {
  velmora_test::ScopedBoundsCheck check;
  const auto conversions = velmora_test::ConversionsAtZoom();
  velmora::VectorBasedStage stage;
  auto low = FakeShape::Make(1, Rect(0, 0, 10, 10));
  auto high = FakeShape::Make(2, Rect(5, 5, 20, 20));
  low->SetZOrder(1);
  high->SetZOrder(2);
  stage.Add(low, true);
  stage.Add(high, true);
  EXPECT_EQ(CachedUnion(stage, conversions), "(0,0)-(20,20)");
  high->rect = Rect(5, 5, 30, 30);
  EXPECT_EQ(CachedUnion(stage, conversions), "(0,0)-(20,20)");
  ASSERT_EQ(check.differences.size(), 1u);
  EXPECT_EQ(check.differences[0], "cached (0,0)-(20,20), walked (0,0)-(30,30)");
  // Told, the stage measures again.
  high->SetRectPermanently(Rect(5, 5, 30, 30));
  EXPECT_EQ(CachedUnion(stage, conversions), "(0,0)-(30,30)");
  EXPECT_EQ(check.answers, 3);
  EXPECT_EQ(check.differences.size(), 1u);
}
