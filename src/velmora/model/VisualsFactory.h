#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "velmora/TimerIntervals.h"
#include "velmora/model/ElementIdCounter.h"
#include "velmora/model/IVisualsFactory.h"

namespace velmora {

class IEventsCollector;
class ISelectionFrameStepChangedObserver;
class IVisualRenderersFactory;

// The one maker of an editor's scene elements. Every element gets the renderer of its kind from
// the renderers factory; shapes are numbered from one counter, markers from a second (which
// starts again at 1 for every selection) and crop highlighters from a third. Shapes are made
// whatever their renderer's state: the new shape's IsReady tells. An interaction element whose
// renderer is missing or not ready is not made (logged). All selection frames share one dash
// timer, made with the first frame and kept running by the frames that hold it; each tick steps
// every live frame in creation order and asks for one redraw.
class VisualsFactory : public IVisualsFactory {
 public:
  VisualsFactory(const std::shared_ptr<IVisualRenderersFactory>& renderers_factory,
                 const std::shared_ptr<IEventsCollector>& events_collector,
                 const TimerIntervals& timer_intervals);
  // Stops the dash timer: frames that outlive the factory must not tick into it.
  ~VisualsFactory() override;
  VisualsFactory(const VisualsFactory&) = delete;
  VisualsFactory& operator=(const VisualsFactory&) = delete;

  // The renderers factory is there and ready.
  bool IsReady() const override;

  std::shared_ptr<IShape> CreatePicture(IImage* image, const Rect& initial_rect) override;
  std::shared_ptr<IShape> CreateLine(const ShapeProperties& properties) override;
  std::shared_ptr<IShape> CreateOval(const ShapeProperties& properties) override;
  std::shared_ptr<IShape> CreateRectangle(const ShapeProperties& properties) override;
  std::shared_ptr<IShape> CreateBrush(const ShapeProperties& properties) override;
  std::shared_ptr<IShape> CreateArrow(const ShapeProperties& properties) override;
  std::shared_ptr<IShape> CreateBlur(const Rect& frame_rect) override;
  std::shared_ptr<IShape> CreateText(
      const ShapeProperties& properties, const Point& anchor, int side,
      const std::shared_ptr<IVisiblePositioning>& visible_positioning) override;
  // No renderer: its arrow and text, made separately, draw themselves.
  std::shared_ptr<IShape> CreateBubble(const ShapeProperties& properties) override;

  // Empty without an image.
  std::shared_ptr<BackImage> CreateBackImage(IImage* image) override;
  std::shared_ptr<ISceneElement> CreateMarker(int marker_kind,
                                              const std::shared_ptr<IManipulable>& owner,
                                              const std::shared_ptr<ISceneElement>& target,
                                              MarkerSetter setter, MarkerGetter getter) override;
  std::shared_ptr<ISceneElement> CreateSelectionFrame(std::uint16_t style,
                                                      const std::shared_ptr<IManipulable>& target,
                                                      RectGetter getter) override;
  std::shared_ptr<ISceneElement> CreateCursor(const Point& top, const Point& bottom,
                                              const std::shared_ptr<ITimer>& timer) override;
  std::shared_ptr<ISceneElement> CreateCropHighlighter(
      const Rect& rect, const std::shared_ptr<IVisiblePositioning>& visible_positioning) override;
  std::shared_ptr<ISceneElement> CreateResizePicture(
      const Rect& rect, const std::shared_ptr<IVisiblePositioning>& visible_positioning) override;
  std::shared_ptr<ISceneElement> CreateImageFrame(const std::shared_ptr<IManipulable>& target,
                                                  RectGetter getter) override;
  void ResetMarkerIds() override;

  // The ids the next shape and the next marker would consider first.
  std::uint16_t PeekShapeId() const { return shape_ids_.Peek(); }
  std::uint16_t PeekMarkerId() const { return marker_ids_.Peek(); }

 private:
  // A shape made with the next shape id and the caller's arguments; its memory is had first,
  // so that a failed allocation uses no id.
  template <class Shape, class... Args>
  std::shared_ptr<Shape> MakeShape(Args&&... args);
  // The live dash timer, or a new started one.
  std::shared_ptr<ITimer> GetFrameTimer();
  static void OnFrameTimer(void* context);

  std::shared_ptr<IVisualRenderersFactory> renderers_factory_;
  std::shared_ptr<IEventsCollector> events_collector_;
  TimerIntervals timer_intervals_;
  std::weak_ptr<ITimer> frame_timer_;
  std::vector<std::weak_ptr<ISelectionFrameStepChangedObserver>> animated_frames_;
  ElementIdCounter crop_ids_;
  ElementIdCounter marker_ids_;
  ElementIdCounter shape_ids_;
};

}  // namespace velmora
