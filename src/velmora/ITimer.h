#pragma once

namespace velmora {

// A repeating timer made by the host (IEventsHandler::CreateTimer). It calls the engine's
// callback with its context every interval on the host's main thread.
class ITimer {
 public:
  virtual ~ITimer() = default;
  // Cancels any running schedule, then starts repeating.
  virtual void Start() = 0;
  virtual void Stop() = 0;
  // The same as Start: the phase begins again.
  virtual void Restart() = 0;
};

// The engine's side of a timer tick.
using TimerCallback = void (*)(void* context);

}  // namespace velmora
