#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "velmora/ICheckable.h"
#include "velmora/Point.h"
#include "velmora/ResultCode.h"
#include "velmora/model/IRenderConsiderable.h"
#include "velmora/model/IStageIterator.h"

namespace velmora {

class BackImage;
class ISceneElement;

// The editor's document in two z-ordered stages. The back stage holds the picture: the
// background image and every finished shape. The front stage holds what is drawn above it
// while the user works: markers, frames, the caret, the crop and resize overlays, and a shape
// that is selected or edited, lifted out of the back stage until the front stage is cleared.
class IScene : public ICheckable, public virtual IRenderConsiderable {
 public:
  virtual bool IsBackStageChanged() const = 0;
  virtual void ResetBackStageChanged() = 0;
  // The elements that joined the back stage or reported a settled change since the last reset;
  // false when the back stage also changed otherwise (an element changed without saying which,
  // everything turned), so that only drawing all of it again is sure to be right. The order of
  // the elements is not reported: a reader compares it with the order it drew.
  virtual bool GetBackStageArrivals(std::vector<const ISceneElement*>& arrivals) const = 0;
  // Bottom to top; empty when it cannot be made. Valid while the stage is not changed.
  virtual std::unique_ptr<IStageIterator> CreateBackStageIterator() const = 0;
  virtual std::unique_ptr<IStageIterator> CreateFrontStageIterator() const = 0;
  // Quarter turn of everything about the centre; answers 0.
  virtual ResultCode RotateClockwise(const Point& centre) = 0;
  virtual ResultCode RotateCounterclockwise(const Point& centre) = 0;
  virtual bool SetBackgroundImage(const std::shared_ptr<BackImage>& back_image) = 0;
  // Returns the kept front-stage elements to the back stage and empties the front stage.
  virtual void ClearFrontStage() = 0;
  // Adds a finished shape to the back stage (clearing the front stage first).
  virtual bool AddShape(const std::shared_ptr<ISceneElement>& element) = 0;
  // Adds an interaction element to the front stage; it leaves with the next clear.
  virtual bool AddToFrontStage(const std::shared_ptr<ISceneElement>& element) = 0;
  virtual bool RemoveShape(const std::shared_ptr<ISceneElement>& element) = 0;
  // Lifts a back-stage element onto the front stage, above everything.
  virtual bool BringToTop(const std::shared_ptr<ISceneElement>& element) = 0;
  // The element of that hit kind and id, front stage first; empty when there is none.
  virtual std::shared_ptr<ISceneElement> FindElement(int hit_kind, std::uint16_t id) const = 0;
  // While on, the image frame is the union of all bounds; while off it only grows, and each
  // growth is an undo step.
  virtual bool GetAutoRecountMode() const = 0;
  virtual void SetAutoRecountMode(bool on) = 0;
};

}  // namespace velmora
