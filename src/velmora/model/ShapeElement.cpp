/*
 * Supplies the default answers of a user shape and the helper steps its subclasses share. Both
 * rotation calls end in the subclass's Turn, since the matrix already carries the direction.
 */
#include "velmora/model/ShapeElement.h"

#include "velmora/Log.h"
#include "velmora/model/IStageIterator.h"

namespace velmora {

ShapeElement::ShapeElement(std::uint16_t id) : ShapeIdBase(id) {}

bool ShapeElement::NeedsBackground() const { return false; }

int ShapeElement::GetShadowKind() const { return 0; }

bool ShapeElement::GetOpacityOverride(float&) const { return false; }

bool ShapeElement::IsComposite() const { return false; }

std::shared_ptr<IStageIterator> ShapeElement::CreateChildIterator() { return {}; }

bool ShapeElement::IsBound() const { return true; }

bool ShapeElement::IsSelectable() const { return true; }

bool ShapeElement::RaisesOnSelect() const { return false; }

void ShapeElement::RotateCounterclockwise(const Matrix4& matrix) { Turn(matrix); }

void ShapeElement::RotateClockwise(const Matrix4& matrix) { Turn(matrix); }

void ShapeElement::BeginMarkerMove() {}

void ShapeElement::CancelMarkerMove() {}

void ShapeElement::EndMarkerMove() {}

// Goes together with the two methods below: the state handed out is a default one, and a state
// handed in is ignored.
bool ShapeElement::HasInternalState() const { return false; }

InternalState ShapeElement::GetInternalState() const { return InternalState{}; }

void ShapeElement::SetInternalState(const InternalState&) {}

void ShapeElement::NotifySettled() {
  NotifyNeedRefreshMarkers();
  NotifyChangedPermanently();
}

std::vector<std::shared_ptr<ISceneElement>> ShapeElement::CreateSelectionFrameOnly(
    const std::shared_ptr<IVisualsFactory>& visuals_factory, std::uint16_t style) {
  // shared_from_this needs a shape already owned by a shared_ptr and throws std::bad_weak_ptr
  // otherwise, so this cannot run in a constructor. The getter is passed as a member pointer,
  // which lets the frame ask for the rectangle again later.
  auto frame =
      CreateSelectionFrame(visuals_factory, style, shared_from_this(), &IManipulable::GetFrameRect);
  if (!frame) return {};
  return {frame};
}

bool ShapeElement::IsRendererReady(const ICheckable* renderer, const char* message) {
  // The null test comes first, so IsReady is never called through a null pointer.
  if (renderer == nullptr || !renderer->IsReady()) {
    LogCritical(message);
    return false;
  }
  return true;
}

}  // namespace velmora
