#pragma once

#include <cstdint>
#include <memory>

#include "velmora/ITimer.h"

namespace velmora {

// Implemented by the host; the engine reaches it only through its events collector, which
// sends each refresh request once per handled input.
class IEventsHandler {
 public:
  virtual ~IEventsHandler() = default;
  // Redraw the view (the host will call Render).
  virtual void Rerender() = 0;
  // Read GetProperties and the tool, update the colour, width and shadow controls.
  virtual void SyncEditorProperties() = 0;
  // Read GetTool and highlight it.
  virtual void HighlightCurrentTool() = 0;
  // Read GetMeasures and update the scroll bars.
  virtual void SyncMeasures() = 0;
  virtual void UndoRedoStateChanged() = 0;
  // Make the view's GL context current; true when done.
  virtual bool ActivateGLContext() = 0;
  // Read the crop or resize width, height and proportion flag and update the panel.
  virtual void SyncRedimValues() = 0;
  // Move the crop or resize panel next to the rectangle.
  virtual void SyncRedimPosition() = 0;
  // Crop or resize ended: hide the panel and refresh the tool highlight.
  virtual void RedimFinished() = 0;
  // A new, not yet started repeating timer; may be empty.
  virtual std::shared_ptr<ITimer> CreateTimer(std::uint32_t interval_ms, TimerCallback callback,
                                              void* context) = 0;
  // Start or stop delivering typed text and editing keys as TextTyped and KeyPressed.
  virtual void StartCapturingText() = 0;
  virtual void StopCapturingText() = 0;
};

}  // namespace velmora
