/*
 * Builds the scene's elements and gives them their renderers, ids and timer. Shapes are made even
 * without a renderer, while markers, frames, the cursor, the crop highlighter and the resize
 * picture need one that is ready. Shapes, markers and crop highlighters draw 16-bit ids from three
 * separate pools. Selection frames share one timer, which this factory refers to only weakly and
 * whose callback steps the frames still alive and then asks for a redraw. Failure is reported as
 * an empty pointer, so callers have to check the result.
 */
#include "velmora/model/VisualsFactory.h"

#include <new>
#include <utility>

#include "velmora/IImage.h"
#include "velmora/ITimer.h"
#include "velmora/Log.h"
#include "velmora/editing/IEventsCollector.h"
#include "velmora/model/Arrow.h"
#include "velmora/model/BackImage.h"
#include "velmora/model/Blur.h"
#include "velmora/model/Brush.h"
#include "velmora/model/Bubble.h"
#include "velmora/model/Cursor.h"
#include "velmora/model/CropHighlighter.h"
#include "velmora/model/ImageFrame.h"
#include "velmora/model/Line.h"
#include "velmora/model/Marker.h"
#include "velmora/model/Oval.h"
#include "velmora/model/Picture.h"
#include "velmora/model/Rectangle.h"
#include "velmora/model/ResizePicture.h"
#include "velmora/model/SelectionFrame.h"
#include "velmora/model/Text.h"
#include "velmora/render/IArrowRenderer.h"
#include "velmora/render/IBackImageRenderer.h"
#include "velmora/render/IBlurRenderer.h"
#include "velmora/render/IBrushRenderer.h"
#include "velmora/render/ICropHighlighterRenderer.h"
#include "velmora/render/ICursorRenderer.h"
#include "velmora/render/IImageFrameRenderer.h"
#include "velmora/render/ILineRenderer.h"
#include "velmora/render/IMarkerRenderer.h"
#include "velmora/render/IOvalRenderer.h"
#include "velmora/render/IPictureRenderer.h"
#include "velmora/render/IRectangleRenderer.h"
#include "velmora/render/IResizePictureRenderer.h"
#include "velmora/render/ISelectionFrameRenderer.h"
#include "velmora/render/ITextRenderer.h"
#include "velmora/render/IVisualRenderersFactory.h"

namespace velmora {

namespace {
// One check for renderers of different types. The message is logged for a missing renderer as well
// as for one that isn't ready.
template <class Renderer>
bool VisualsFactoryIsReady(const std::shared_ptr<Renderer>& renderer, const char* message) {
  if (renderer && renderer->IsReady()) return true;
  LogCritical(message);
  return false;
}
}  // namespace

VisualsFactory::VisualsFactory(const std::shared_ptr<IVisualRenderersFactory>& renderers_factory,
                               const std::shared_ptr<IEventsCollector>& events_collector,
                               const TimerIntervals& timer_intervals)
    : renderers_factory_(renderers_factory),
      events_collector_(events_collector),
      timer_intervals_(timer_intervals) {}

VisualsFactory::~VisualsFactory() {
  // The timer's callback holds a raw pointer to this factory, and others may keep the timer alive
  // longer, so it is stopped here. If it has already gone, there is nothing to stop.
  if (auto timer = frame_timer_.lock()) timer->Stop();
}

// Only the renderers factory counts. Without an events collector the factory still works, but its
// selection frames get no shared timer.
bool VisualsFactory::IsReady() const {
  if (!renderers_factory_ || !renderers_factory_->IsReady()) {
    LogCritical("[VisualsFactory] visual_renderers_factory_ is nullptr or not ready");
    return false;
  }
  return true;
}

// Takes the memory first and the id second, so a failed allocation uses up no id. The constructor
// runs once both are there, since it needs the id. An empty result means no memory or no free id.
template <class Shape, class... Args>
std::shared_ptr<Shape> VisualsFactory::MakeShape(Args&&... args) {
  void* memory = ::operator new(sizeof(Shape), std::nothrow);
  if (memory == nullptr) return {};
  std::uint16_t id = 0;
  // No object exists yet at this point, so giving up means releasing raw memory, not deleting a
  // shape.
  if (!shape_ids_.Take(id)) {
    ::operator delete(memory);
    LogCritical("[VisualsFactory] Every shape id is in use");
    return {};
  }
  // The memory comes from the global operator new, which is what the shared pointer's plain delete
  // gives it back to.
  std::shared_ptr<Shape> shape(new (memory) Shape(id, std::forward<Args>(args)...));
  // After the counter wraps, ids still in use are skipped.
  shape_ids_.Hold(id, shape);
  return shape;
}

// The renderer is requested for this particular image. A null image or a missing renderers factory
// doesn't stop the creation: the picture is then made with an empty renderer.
std::shared_ptr<IShape> VisualsFactory::CreatePicture(IImage* image, const Rect& initial_rect) {
  std::shared_ptr<IPictureRenderer> renderer;
  if (renderers_factory_ && image != nullptr) {
    renderer = renderers_factory_->CreatePictureRenderer(image);
  }
  return MakeShape<Picture>(initial_rect, renderer);
}

// As with the other drawn shapes below, a missing renderers factory leads to a shape with an empty
// renderer, not to a failure. An empty result comes from MakeShape alone.
std::shared_ptr<IShape> VisualsFactory::CreateLine(const ShapeProperties& properties) {
  return MakeShape<Line>(properties,
                         renderers_factory_ ? renderers_factory_->GetLineRenderer() : nullptr);
}

std::shared_ptr<IShape> VisualsFactory::CreateOval(const ShapeProperties& properties) {
  return MakeShape<Oval>(properties,
                         renderers_factory_ ? renderers_factory_->GetOvalRenderer() : nullptr);
}

std::shared_ptr<IShape> VisualsFactory::CreateRectangle(const ShapeProperties& properties) {
  return MakeShape<Rectangle>(
      properties, renderers_factory_ ? renderers_factory_->GetRectangleRenderer() : nullptr);
}

std::shared_ptr<IShape> VisualsFactory::CreateBrush(const ShapeProperties& properties) {
  return MakeShape<Brush>(properties,
                          renderers_factory_ ? renderers_factory_->GetBrushRenderer() : nullptr);
}

std::shared_ptr<IShape> VisualsFactory::CreateArrow(const ShapeProperties& properties) {
  return MakeShape<Arrow>(properties,
                          renderers_factory_ ? renderers_factory_->GetArrowRenderer() : nullptr);
}

std::shared_ptr<IShape> VisualsFactory::CreateBlur(const Rect& frame_rect) {
  return MakeShape<Blur>(frame_rect,
                         renderers_factory_ ? renderers_factory_->GetBlurRenderer() : nullptr);
}

// Asks for its renderer through a Create call, where line, oval and the like use a Get call. The
// positioning is passed on to the text along with the anchor and side.
std::shared_ptr<IShape> VisualsFactory::CreateText(
    const ShapeProperties& properties, const Point& anchor, int side,
    const std::shared_ptr<IVisiblePositioning>& visible_positioning) {
  return MakeShape<Text>(properties, anchor, side,
                         renderers_factory_ ? renderers_factory_->CreateTextRenderer() : nullptr,
                         visible_positioning);
}

// Takes no renderer, so the outcome is the same with or without a renderers factory.
std::shared_ptr<IShape> VisualsFactory::CreateBubble(const ShapeProperties& properties) {
  return MakeShape<Bubble>(properties);
}

std::shared_ptr<BackImage> VisualsFactory::CreateBackImage(IImage* image) {
  // Unlike CreatePicture, this reads the image's size right away and so can't go on without an
  // image.
  if (image == nullptr) {
    LogCritical("[VisualsFactory] Can't create the background image without an image");
    return {};
  }
  std::shared_ptr<IBackImageRenderer> renderer;
  if (renderers_factory_) renderer = renderers_factory_->CreateBackImageRenderer(image);
  // No id is drawn, so a failed allocation leaves nothing to give back.
  return std::shared_ptr<BackImage>(new (std::nothrow) BackImage(image->GetSize(), renderer));
}

std::shared_ptr<ISceneElement> VisualsFactory::CreateMarker(
    int marker_kind, const std::shared_ptr<IManipulable>& owner,
    const std::shared_ptr<ISceneElement>& target, MarkerSetter setter, MarkerGetter getter) {
  auto renderer = renderers_factory_ ? renderers_factory_->GetMarkerRenderer() : nullptr;
  // Checked before memory or an id is taken, so a missing renderer costs neither.
  if (!VisualsFactoryIsReady(renderer, "[VisualsFactory] Marker renderer is nullptr")) return {};
  void* memory = ::operator new(sizeof(Marker), std::nothrow);
  if (memory == nullptr) return {};
  std::uint16_t id = 0;
  // Marker ids come from their own pool, so a marker and a shape can carry the same number. An id
  // identifies an element only together with its kind, which is how VectorBasedStage looks
  // elements up.
  if (!marker_ids_.Take(id)) {
    ::operator delete(memory);
    LogCritical("[VisualsFactory] Every marker id is in use");
    return {};
  }
  std::shared_ptr<Marker> marker(
      new (memory) Marker(id, marker_kind, renderer, owner, target, setter, getter));
  marker_ids_.Hold(id, marker);
  return marker;
}

std::shared_ptr<ISceneElement> VisualsFactory::CreateSelectionFrame(
    std::uint16_t style, const std::shared_ptr<IManipulable>& target, RectGetter getter) {
  auto renderer = renderers_factory_ ? renderers_factory_->GetSelectionFrameRenderer() : nullptr;
  if (!VisualsFactoryIsReady(renderer, "[VisualsFactory] Selection frame renderer is nullptr")) {
    return {};
  }
  // Requested after the renderer check, so a refused frame doesn't start the timer. It may be
  // empty, and the frame is made all the same.
  auto timer = GetFrameTimer();
  std::shared_ptr<SelectionFrame> frame(new (std::nothrow) SelectionFrame(
      static_cast<std::int16_t>(style), renderer, target, getter, timer));
  if (!frame) return {};
  // A weak entry, so being stepped by the timer doesn't keep a frame alive. Entries of frames that
  // are gone are cleared out in OnFrameTimer.
  animated_frames_.push_back(std::weak_ptr<ISelectionFrameStepChangedObserver>(frame));
  return frame;
}

// Works with the timer the caller passes in, which may differ from the shared frame timer, and
// isn't entered in animated_frames_.
std::shared_ptr<ISceneElement> VisualsFactory::CreateCursor(const Point& top, const Point& bottom,
                                                            const std::shared_ptr<ITimer>& timer) {
  auto renderer = renderers_factory_ ? renderers_factory_->GetCursorRenderer() : nullptr;
  if (!VisualsFactoryIsReady(renderer,
                             "[VisualsFactory] Cursor renderer is nullptr or not ready")) {
    return {};
  }
  return std::shared_ptr<Cursor>(new (std::nothrow) Cursor(top, bottom, renderer, timer));
}

// The crop highlighter and resize picture elements come with the crop and resize states; until
// then these check their renderer as they will and make nothing.
std::shared_ptr<ISceneElement> VisualsFactory::CreateCropHighlighter(
    const Rect& rect, const std::shared_ptr<IVisiblePositioning>& visible_positioning) {
  // With a ready renderer this goes on to build a CropHighlighter, its id taken from a pool apart
  // from shapes and markers. The result is empty when the renderer isn't ready, memory is short or
  // the ids are used up.
  auto renderer =
      renderers_factory_ ? renderers_factory_->CreateCropHighlighterRenderer() : nullptr;
  if (!VisualsFactoryIsReady(
          renderer, "[VisualsFactory] Crop highlighter rendrerer is nullptr or not ready")) {
    return {};
  }
  void* memory = ::operator new(sizeof(CropHighlighter), std::nothrow);
  if (memory == nullptr) return {};
  std::uint16_t id = 0;
  if (!crop_ids_.Take(id)) {
    ::operator delete(memory);
    LogCritical("[VisualsFactory] Every crop highlighter id is in use");
    return {};
  }
  std::shared_ptr<CropHighlighter> highlighter(
      new (memory) CropHighlighter(id, rect, renderer, visible_positioning));
  crop_ids_.Hold(id, highlighter);
  return highlighter;
}

std::shared_ptr<ISceneElement> VisualsFactory::CreateResizePicture(
    const Rect& rect, const std::shared_ptr<IVisiblePositioning>& visible_positioning) {
  auto renderer = renderers_factory_ ? renderers_factory_->CreateResizePictureRenderer() : nullptr;
  if (!VisualsFactoryIsReady(renderer, "[VisualsFactory] Resize picture is nullptr or not ready")) {
    return {};
  }
  // Carries no id, so the plain allocation is enough; if it fails, the result is an empty pointer.
  return std::shared_ptr<ResizePicture>(new (std::nothrow)
                                            ResizePicture(rect, renderer, visible_positioning));
}

// Takes a target and getter like the selection frame, but no timer, and isn't entered among the
// animated frames.
std::shared_ptr<ISceneElement> VisualsFactory::CreateImageFrame(
    const std::shared_ptr<IManipulable>& target, RectGetter getter) {
  auto renderer = renderers_factory_ ? renderers_factory_->CreateImageFrameRenderer() : nullptr;
  if (!VisualsFactoryIsReady(renderer, "[VisualsFactory] Image frame renderer is nullptr")) {
    return {};
  }
  return std::shared_ptr<ImageFrame>(new (std::nothrow) ImageFrame(renderer, target, getter));
}

// Touches the marker pool alone; the ids of shapes and crop highlighters go on as before.
void VisualsFactory::ResetMarkerIds() { marker_ids_.Reset(); }

// Returns the running timer while somebody still holds it, and makes and starts a new one
// otherwise. Since only a weak reference stays here, the timer lives as long as its other holders
// do. Empty without an events collector.
std::shared_ptr<ITimer> VisualsFactory::GetFrameTimer() {
  if (auto timer = frame_timer_.lock()) return timer;
  if (!events_collector_) return {};
  // The context is this factory as a raw pointer, which the destructor's Stop call has to match.
  auto timer = events_collector_->CreateTimer(timer_intervals_.selection_frame_step_interval,
                                              &VisualsFactory::OnFrameTimer, this);
  frame_timer_ = timer;
  if (timer) timer->Start();
  return timer;
}

void VisualsFactory::OnFrameTimer(void* context) {
  auto* factory = static_cast<VisualsFactory*>(context);
  if (factory == nullptr) return;
  auto& frames = factory->animated_frames_;
  // The size is read again on each round and entries are reached by index, so a frame added during
  // a step doesn't break the walk.
  for (std::size_t index = 0; index < frames.size();) {
    // The lock keeps the frame alive while it handles the step.
    if (auto frame = frames[index].lock()) {
      frame->OnSelectionFrameStepChanged();
      ++index;
    } else {
      // The index stays put because the next entry slides into this place. For a live A, a gone B
      // and a live C, A is stepped at 0, B is erased at 1, and C is then stepped at 1.
      frames.erase(frames.begin() + static_cast<std::ptrdiff_t>(index));
    }
  }
  // One request after all frames have been stepped, so they advance together in the same redraw.
  // It is also made when no frame is left in the list.
  if (factory->events_collector_) factory->events_collector_->Rerender();
}

}  // namespace velmora
