#pragma once

#include <memory>

#include "velmora/ITimer.h"

namespace velmora {

// An engine timer as its editor hands it out: the host timer beneath it calls back through
// this object, which calls the engine's callback only until it is cancelled. A cancelled timer
// never fires and never starts again, so a tick cannot reach parts of an editor that has gone.
class GuardedTimer : public ITimer {
 public:
  GuardedTimer(TimerCallback callback, void* context);
  GuardedTimer(const GuardedTimer&) = delete;
  GuardedTimer& operator=(const GuardedTimer&) = delete;
  // Stops the host timer: it calls back into this object.
  ~GuardedTimer() override;

  // The host timer made with Tick and this object as its callback and context.
  void SetHostTimer(const std::shared_ptr<ITimer>& host_timer);
  void Start() override;
  void Stop() override;
  void Restart() override;
  // Stops the host timer and lets it go for good.
  void Cancel();
  bool IsCancelled() const { return cancelled_; }

  // The host timer's callback; its context is the guarded timer.
  static void Tick(void* guarded_timer);

 private:
  TimerCallback callback_;
  void* context_;
  std::shared_ptr<ITimer> host_timer_;
  bool cancelled_ = false;
};

}  // namespace velmora
