#pragma once

#include <memory>

#include "velmora/IEventsHandler.h"
#include "velmora/editing/IEventsCollector.h"

namespace velmora {

// Within a batch, three measures changes and one properties change make the host refresh the
// properties once and then the measures once. Redim sizes work the other way round: inside a
// batch they go to the host at once, outside they wait for the next batch's end (the host
// refreshes them itself after it sets a width or height).
class EventsCollector : public IEventsCollector {
 public:
  explicit EventsCollector(const std::shared_ptr<IEventsHandler>& external_handler);

  bool IsReady() const override;
  void BeginBatch() override;
  void EndBatch() override;
  void Rerender() override;
  bool ActivateGLContext() override;
  void StartCapturingText() override;
  void StopCapturingText() override;
  std::shared_ptr<ITimer> CreateTimer(std::uint32_t interval_ms, TimerCallback callback,
                                      void* context) override;
  void RedimFinished() override;

 protected:
  void OnEditorPropertiesChanged() override;
  void OnEditorToolChanged() override;
  void HandleUndoRedoStateChanged() override;
  void HandleMeasuresChanged() override;
  void OnRedimVisibleRectChanged() override;
  void OnRedimSizesChanged() override;

 private:
  std::shared_ptr<IEventsHandler> external_handler_;
  bool in_batch_ = false;
  bool properties_pending_ = false;
  bool undo_redo_pending_ = false;
  bool measures_pending_ = false;
  bool tool_pending_ = false;
  bool redim_rect_pending_ = false;
  bool redim_sizes_pending_ = false;
};

}  // namespace velmora
