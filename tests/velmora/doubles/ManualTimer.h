#pragma once

#include <cstdint>

#include "velmora/ITimer.h"

namespace velmora_test {

// A host timer that fires only when a test calls Tick, and only while started: a stopped timer
// never fires.
class ManualTimer : public velmora::ITimer {
 public:
  ManualTimer(std::uint32_t interval_ms, velmora::TimerCallback callback, void* context)
      : interval_ms(interval_ms), callback(callback), context(context) {}

  void Start() override {
    running = true;
    ++starts;
  }
  void Stop() override {
    running = false;
    ++stops;
  }
  void Restart() override {
    running = true;
    ++restarts;
  }
  // One interval has passed.
  void Tick() {
    if (running && callback != nullptr) callback(context);
  }

  std::uint32_t interval_ms;
  velmora::TimerCallback callback;
  void* context;
  bool running = false;
  int starts = 0;
  int stops = 0;
  int restarts = 0;
};

}  // namespace velmora_test
