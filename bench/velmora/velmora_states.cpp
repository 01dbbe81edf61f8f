// A marker dragged on a small and on a large document (10 and 1,000 rectangles): the model's
// side of one drag step (the marker reshapes its rectangle, which tells its observers) and of a
// whole drag (grab, one step, release: the release is a permanent change, after which the scene
// recounts the frame). Both should cost about the same whatever the number of other shapes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "velmora/editing/IEditorInternal.h"
#include "velmora/editing/KeyboardInputBlock.h"
#include "velmora/model/BackImage.h"
#include "velmora/model/CommandsHolder.h"
#include "velmora/model/MarkerKind.h"
#include "velmora/model/Marker.h"
#include "velmora/model/Rectangle.h"
#include "velmora/model/Scene.h"
#include "velmora/model/ShapeAddCommand.h"
#include "velmora/model/StageMeasures.h"
#include "velmora/model/VisiblePositioning.h"
#include "velmora/render/IBackImageRenderer.h"
#include "velmora/render/IMarkerRenderer.h"
#include "velmora/render/IRectangleRenderer.h"

namespace {

// Every draw call in this stub and the two after it is empty, so the timings hold the model's work
// and no rendering. IsReady answers true so that the model is never told a renderer is
// unavailable.
class StatesBenchBackRenderer : public velmora::IBackImageRenderer {
 public:
  bool IsReady() const override { return true; }
  void Render(const velmora::Rect&, const velmora::Rotation&,
              const velmora::IConversions&) override {}
};

class StatesBenchRectangleRenderer : public velmora::IRectangleRenderer {
 public:
  bool IsReady() const override { return true; }
  void Render(const velmora::Rect&, velmora::RectangleStyle, const velmora::ShapeProperties&,
              const velmora::IConversions&) override {}
  void RenderHit(int, std::uint16_t, std::uint8_t, const velmora::Rect&, velmora::RectangleStyle,
                 const velmora::ShapeProperties&, const velmora::IConversions&) override {}
};

class StatesBenchMarkerRenderer : public velmora::IMarkerRenderer {
 public:
  bool IsReady() const override { return true; }
  void Render(const velmora::Point&, const velmora::IConversions&) override {}
  void RenderHit(int, std::uint16_t, std::uint8_t, const velmora::Point&,
                 const velmora::IConversions&) override {}
};

// Stands in for the editor that CommandsHolder is constructed with; a reset request is accepted
// and does nothing.
class StatesBenchEditor : public velmora::IEditorInternal {
 public:
  void ResetToPrimary() override {}
};

// count rectangles spread over a 1920 x 1080 image, the last one selected with its NE marker.
struct MarkerDocument {
  explicit MarkerDocument(int count)
      : measures(std::make_shared<velmora::StageMeasures>(velmora::Size(1920, 1080))),
        positioning(
            std::make_shared<velmora::VisiblePositioning>(velmora::Size(1600, 1000), measures)),
        scene(std::make_shared<velmora::Scene>(measures, positioning)),
        holder(std::make_shared<velmora::CommandsHolder>(
            scene, std::make_shared<StatesBenchEditor>(), measures, positioning)),
        keyboard(velmora::ModifierBindings()) {
    // The holder is constructed from the measures, so the measures can only be given the holder
    // afterwards, once both exist.
    measures->SetCommandsHolder(holder);
    measures->SetFrameRectChangedHandler(positioning.get(), positioning);
    scene->SetBackgroundImage(std::make_shared<velmora::BackImage>(
        velmora::Size(1920, 1080), std::make_shared<StatesBenchBackRenderer>()));
    auto renderer = std::make_shared<StatesBenchRectangleRenderer>();
    for (int i = 0; i < count; ++i) {
      // Spreads the shapes without random numbers, so each run gets the same document: i = 50
      // gives x = 1850 % 1800 = 50 and y = 2650 % 1000 = 650. At most x is 1799 and y is 999, so a
      // 40 x 30 rectangle still ends inside the image.
      const float x = static_cast<float>((i * 37) % 1800);
      const float y = static_cast<float>((i * 53) % 1000);
      auto rectangle = std::make_shared<velmora::Rectangle>(static_cast<std::uint16_t>(i + 1),
                                                            velmora::ShapeProperties{}, renderer);
      // Shapes the rectangle by a pointer gesture: press at one corner, drag to the opposite one,
      // release there.
      rectangle->Begin(velmora::Point(x, y), keyboard);
      rectangle->Drag(velmora::Point(x + 40, y + 30), keyboard);
      rectangle->End(velmora::Point(x + 40, y + 30), keyboard);
      scene->AddShape(rectangle);
      // The holder receives one command per shape, so its load grows with count just as the
      // scene's does.
      holder->AddCommand(std::make_shared<velmora::ShapeAddCommand>(rectangle));
      // After the loop this is the last rectangle made. count must be at least 1, or selected
      // stays null and is dereferenced below.
      selected = rectangle;
    }
    scene->BringToTop(selected);
    // The two member pointers tie the marker to one corner: the first moves it, the second reads
    // where it is.
    marker = std::make_shared<velmora::Marker>(
        1, velmora::marker_kind::kNE, std::make_shared<StatesBenchMarkerRenderer>(), selected,
        selected, &velmora::IManipulable::MoveNEMarker,
        &velmora::IManipulable::GetNEMarkerPosition);
    // Without this registration a reshape would not have the marker to notify, and a step would
    // time less work.
    selected->GetNeedRefreshMarkersObservers().Add(marker.get(), marker);
    scene->AddToFrontStage(marker);
    start = marker->GetPosition();
  }

  // Members are initialised in declaration order: positioning takes measures, scene takes both,
  // and holder takes all three, so this order must stay.
  std::shared_ptr<velmora::StageMeasures> measures;
  std::shared_ptr<velmora::VisiblePositioning> positioning;
  std::shared_ptr<velmora::Scene> scene;
  std::shared_ptr<velmora::CommandsHolder> holder;
  // Nothing here feeds it a key, so each gesture runs with no modifier held.
  velmora::KeyboardInputBlock keyboard;
  std::shared_ptr<velmora::Rectangle> selected;
  std::shared_ptr<velmora::Marker> marker;
  velmora::Point start;
};

void BM_MarkerDragStep(benchmark::State& state) {
  MarkerDocument document(static_cast<int>(state.range(0)));
  // Grab and Release stay outside the loop, so only the step is timed.
  document.marker->Grab(document.start);
  float offset = 0.0f;
  for (auto _ : state) {
    // Runs 1, 2, up to 51, then 0 and again, so each step asks for a different position from the
    // last while staying near the start.
    offset = offset > 50.0f ? 0.0f : offset + 1.0f;
    document.marker->DragTo(velmora::Point(document.start.x + offset, document.start.y + offset),
                            document.keyboard);
    benchmark::DoNotOptimize(document.scene->IsBackStageChanged());
  }
  document.marker->Release();
}

void BM_MarkerWholeDrag(benchmark::State& state) {
  MarkerDocument document(static_cast<int>(state.range(0)));
  float offset = 0.0f;
  for (auto _ : state) {
    offset = offset > 50.0f ? 0.0f : offset + 1.0f;
    // The previous pass left the marker elsewhere, so each grab begins at its present position,
    // while the drag target is still counted from start and does not drift.
    const velmora::Point position = document.marker->GetPosition();
    document.marker->Grab(position);
    document.marker->DragTo(velmora::Point(document.start.x + offset, document.start.y),
                            document.keyboard);
    document.marker->Release();
    benchmark::DoNotOptimize(document.measures->GetFrameRect());
  }
}

}  // namespace

// The argument becomes count through state.range(0). The document is built before the timed loop,
// so its cost stays out of the result.
BENCHMARK(BM_MarkerDragStep)->Arg(10)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MarkerWholeDrag)->Arg(10)->Arg(1000)->Unit(benchmark::kMicrosecond);
