/*
 * Draws a caret as a segment between two stage points and hides or shows it through one flag.
 * ToggleVisibility flips that flag for the blink, while SetSegment forces it on and restarts the
 * timer; both then ask for a redraw. The timer is optional, so each use of it is guarded.
 */
#include "velmora/model/Cursor.h"

#include "velmora/ITimer.h"
#include "velmora/Log.h"
#include "velmora/render/ICursorRenderer.h"

namespace velmora {

Cursor::Cursor(const Point& top, const Point& bottom,
               const std::shared_ptr<ICursorRenderer>& renderer,
               const std::shared_ptr<ITimer>& timer)
    : renderer_(renderer), timer_(timer), top_(top), bottom_(bottom) {}

Cursor::~Cursor() {
  if (timer_) timer_->Stop();
}

// Only the renderer is required; a missing timer does not make the caret unready.
bool Cursor::IsReady() const {
  if (!renderer_ || !renderer_->IsReady()) {
    LogCritical("[Cursor] cursor_renderer_ is nullptr or not ready");
    return false;
  }
  return true;
}

void Cursor::Render(const IConversions& conversions) {
  if (visible_ && renderer_) renderer_->Render(top_, bottom_, conversions);
}

void Cursor::RenderForHit(const IConversions&) {}

bool Cursor::NeedsBackground() const { return false; }

int Cursor::GetShadowKind() const { return 0; }

bool Cursor::GetOpacityOverride(float&) const { return false; }

bool Cursor::IsComposite() const { return false; }

std::shared_ptr<IStageIterator> Cursor::CreateChildIterator() { return {}; }

void Cursor::RotateCounterclockwise(const Matrix4& matrix) {
  top_ = TransformPoint(matrix, top_);
  bottom_ = TransformPoint(matrix, bottom_);
}

// Same steps as the counterclockwise turn, because the direction lies wholly in the matrix.
void Cursor::RotateClockwise(const Matrix4& matrix) {
  top_ = TransformPoint(matrix, top_);
  bottom_ = TransformPoint(matrix, bottom_);
}

void Cursor::ToggleVisibility() {
  visible_ = !visible_;
  NotifyChangedForRender();
}

void Cursor::SetSegment(const Point& top, const Point& bottom) {
  top_ = top;
  bottom_ = bottom;
  visible_ = true;
  // Restarting here keeps a toggle already due from hiding the caret right after an edit.
  if (timer_) timer_->Restart();
  NotifyChangedForRender();
}

}  // namespace velmora
