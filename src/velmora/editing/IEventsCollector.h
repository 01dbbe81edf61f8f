#pragma once

#include <cstdint>
#include <memory>

#include "velmora/ICheckable.h"
#include "velmora/ITimer.h"
#include "velmora/editing/IEditorPropertiesChangedObserverHelper.h"
#include "velmora/editing/IEditorToolChangedObserverHelper.h"
#include "velmora/editing/IRedimSizesChangedObserverHelper.h"
#include "velmora/editing/IRedimVisibleRectChangedObserverHelper.h"
#include "velmora/model/IMeasuresChangedObserverHelper.h"
#include "velmora/model/IUndoRedoStateChangedObserverHelper.h"

namespace velmora {

// The engine's only way to the host's events handler. While the editor handles one input (a
// batch) it notes which refreshes are due and sends each once when the batch ends; requests
// that must act at once pass straight through.
class IEventsCollector : public IEditorPropertiesChangedObserverHelper,
                         public IEditorToolChangedObserverHelper,
                         public IUndoRedoStateChangedObserverHelper,
                         public IMeasuresChangedObserverHelper,
                         public IRedimVisibleRectChangedObserverHelper,
                         public IRedimSizesChangedObserverHelper,
                         public ICheckable {
 public:
  // Batches do not nest: a second BeginBatch changes nothing, the first EndBatch ends it.
  virtual void BeginBatch() = 0;
  virtual void EndBatch() = 0;
  virtual void Rerender() = 0;
  // False without a host handler.
  virtual bool ActivateGLContext() = 0;
  virtual void StartCapturingText() = 0;
  virtual void StopCapturingText() = 0;
  // The host's new timer, not started; empty without a host handler.
  virtual std::shared_ptr<ITimer> CreateTimer(std::uint32_t interval_ms, TimerCallback callback,
                                              void* context) = 0;
  virtual void RedimFinished() = 0;
};

}  // namespace velmora
