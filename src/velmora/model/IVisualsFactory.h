#pragma once

#include <cstdint>
#include <memory>

#include "velmora/Point.h"
#include "velmora/Rect.h"
#include "velmora/model/IManipulable.h"
#include "velmora/model/IShapesFactory.h"

namespace velmora {

class BackImage;
class IImage;
class ISceneElement;
class ITimer;
class IVisiblePositioning;

// The one maker of scene elements. Shapes are numbered from one id counter, markers from a
// second and crop highlighters from a third (see ElementIdCounter). The interaction elements
// come back as scene elements; those that follow an element (markers, frames) also implement
// INeedRefreshMarkersObserver, through which Manipulable subscribes them.
class IVisualsFactory : public IShapesFactory {
 public:
  // The background image for the host's image, given the image's size.
  virtual std::shared_ptr<BackImage> CreateBackImage(IImage* image) = 0;
  // owner: the element's manipulable part; target: the element the marker belongs to; the
  // marker calls setter on the owner while dragged and getter to place itself.
  virtual std::shared_ptr<ISceneElement> CreateMarker(int marker_kind,
                                                      const std::shared_ptr<IManipulable>& owner,
                                                      const std::shared_ptr<ISceneElement>& target,
                                                      MarkerSetter setter, MarkerGetter getter) = 0;
  // style: how many view pixels outside the rectangle the frame is drawn.
  virtual std::shared_ptr<ISceneElement> CreateSelectionFrame(
      std::uint16_t style, const std::shared_ptr<IManipulable>& target, RectGetter getter) = 0;
  // The text caret between two stage points, blinking with the given timer.
  virtual std::shared_ptr<ISceneElement> CreateCursor(const Point& top, const Point& bottom,
                                                      const std::shared_ptr<ITimer>& timer) = 0;
  virtual std::shared_ptr<ISceneElement> CreateCropHighlighter(
      const Rect& rect, const std::shared_ptr<IVisiblePositioning>& visible_positioning) = 0;
  virtual std::shared_ptr<ISceneElement> CreateResizePicture(
      const Rect& rect, const std::shared_ptr<IVisiblePositioning>& visible_positioning) = 0;
  virtual std::shared_ptr<ISceneElement> CreateImageFrame(
      const std::shared_ptr<IManipulable>& target, RectGetter getter) = 0;
  // Marker ids start again at 1 (each time a creation by dragging ends).
  virtual void ResetMarkerIds() = 0;
};

}  // namespace velmora
