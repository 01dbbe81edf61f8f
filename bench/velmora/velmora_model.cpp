// Document model costs for large documents: adding shapes (each recorded for undo), finding them
// by id as the hit test does, and undoing the additions one by one. Adding and undoing should
// grow linearly with the number of shapes (the fitted complexity is printed after them).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <new>
#include <vector>

#include "velmora/editing/IEditorInternal.h"
#include "velmora/model/BackImage.h"
#include "velmora/model/CommandsHolder.h"
#include "velmora/model/HitKind.h"
#include "velmora/model/NotEditable.h"
#include "velmora/model/NotInputReceiver.h"
#include "velmora/model/NotMovable.h"
#include "velmora/model/Scene.h"
#include "velmora/model/Shape.h"
#include "velmora/model/ShapeAddCommand.h"
#include "velmora/model/StageMeasures.h"
#include "velmora/model/VisiblePositioning.h"
#include "velmora/render/IBackImageRenderer.h"

namespace {

// A shape that is just an id and a fixed rectangle. Its drawing, turning and marker methods do
// nothing, so the timings show the document's bookkeeping and not rendering.
class BenchShape : public velmora::Shape,
                   public velmora::NotEditable,
                   public velmora::NotInputReceiver,
                   public velmora::NotMovable {
 public:
  BenchShape(std::uint16_t id, const velmora::Rect& rect)
      : velmora::Shape(id, velmora::ShapeProperties{}), rect_(rect) {}
  bool IsReady() const override { return true; }
  int GetVisualKind() const override { return 101; }
  void Render(const velmora::IConversions&) override {}
  void RenderForHit(const velmora::IConversions&) override {}
  velmora::Rect GetBounds(const velmora::IConversions&) const override { return rect_; }
  std::vector<std::shared_ptr<velmora::ISceneElement>> CreateMarkers(
      const std::shared_ptr<velmora::IVisualsFactory>&) override {
    return {};
  }

 protected:
  void Turn(const velmora::Matrix4&) override {}

 private:
  velmora::Rect rect_;
};

// Reports ready and draws nothing, so the document can have a background image without GL.
class BenchRenderer : public velmora::IBackImageRenderer {
 public:
  bool IsReady() const override { return true; }
  void Render(const velmora::Rect&, const velmora::Rotation&,
              const velmora::IConversions&) override {}
};

// Fills the editor's place in CommandsHolder; its reset does nothing.
class BenchEditor : public velmora::IEditorInternal {
 public:
  void ResetToPrimary() override {}
};

// A document model without a window or GL. Fields are initialised in the order they are declared,
// and the later ones are built from the earlier ones, so this order must be kept.
struct Document {
  Document()
      : measures(std::make_shared<velmora::StageMeasures>(velmora::Size(1920, 1080))),
        positioning(
            std::make_shared<velmora::VisiblePositioning>(velmora::Size(1600, 1000), measures)),
        scene(std::make_shared<velmora::Scene>(measures, positioning)),
        editor(std::make_shared<BenchEditor>()),
        holder(std::make_shared<velmora::CommandsHolder>(scene, editor, measures, positioning)) {
    // The holder and the positioning are themselves built from measures, so the links back to them
    // can be set only now.
    measures->SetCommandsHolder(holder);
    measures->SetFrameRectChangedHandler(positioning.get(), positioning);
    scene->SetBackgroundImage(std::make_shared<velmora::BackImage>(
        velmora::Size(1920, 1080), std::make_shared<BenchRenderer>()));
  }

  // Shapes spread over the image, each creation recorded as one undo step.
  void AddShapes(int count) {
    for (int i = 0; i < count; ++i) {
      // Shape 100 gets x = 3700 % 1800 = 100 and y = 5300 % 1000 = 300. The largest right and
      // bottom edges are 1839 and 1029, inside the 1920 x 1080 image. Places repeat after 9,000
      // shapes.
      const float x = static_cast<float>((i * 37) % 1800);
      const float y = static_cast<float>((i * 53) % 1000);
      // Ids run from 1 to count, as BM_FindById expects. They have 16 bits, so a count above
      // 65,535 would wrap round to 0 and then repeat ids.
      std::shared_ptr<velmora::ISceneElement> shape(new (std::nothrow) BenchShape(
          static_cast<std::uint16_t>(i + 1), velmora::Rect(x, y, x + 40, y + 30)));
      scene->AddShape(shape);
      // The command shares the shape already in the scene; one command per shape is why
      // BM_UndoOneByOne calls Undo count times.
      holder->AddCommand(std::make_shared<velmora::ShapeAddCommand>(shape));
    }
  }

  std::shared_ptr<velmora::StageMeasures> measures;
  std::shared_ptr<velmora::VisiblePositioning> positioning;
  std::shared_ptr<velmora::Scene> scene;
  std::shared_ptr<BenchEditor> editor;
  std::shared_ptr<velmora::CommandsHolder> holder;
};

void BM_AddShapes(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    // Each iteration starts from an empty document; otherwise later ones would add to an ever
    // larger scene and undo history.
    auto document = std::make_unique<Document>();
    state.ResumeTiming();
    document->AddShapes(count);
    state.PauseTiming();
    // Destroyed by hand while the timer is paused; left to the end of the scope, this would run
    // after ResumeTiming and be counted.
    document.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * count);
  state.SetComplexityN(count);
}

void BM_FindById(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  Document document;
  // Built once, outside the loop, since the lookups are the only work to be timed.
  document.AddShapes(count);
  for (auto _ : state) {
    for (int id = 1; id <= count; ++id) {
      benchmark::DoNotOptimize(
          document.scene->FindElement(velmora::hit_kind::kShape, static_cast<std::uint16_t>(id)));
    }
  }
  state.SetItemsProcessed(state.iterations() * count);
}

void BM_UndoOneByOne(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    auto document = std::make_unique<Document>();
    document->AddShapes(count);
    state.ResumeTiming();
    // The document is refilled untimed before each iteration, because this loop uses up its undo
    // steps.
    for (int i = 0; i < count; ++i) benchmark::DoNotOptimize(document->holder->Undo());
    state.PauseTiming();
    document.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * count);
  state.SetComplexityN(count);
}

}  // namespace

// Complexity with no argument picks the curve that fits best over the three sizes, using the count
// given to SetComplexityN; it reports the growth and does not fail if it is not linear.
BENCHMARK(BM_AddShapes)
    ->Arg(1000)
    ->Arg(3000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();
BENCHMARK(BM_FindById)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UndoOneByOne)
    ->Arg(1000)
    ->Arg(3000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();
