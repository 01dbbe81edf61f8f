#include "velmora/Log.h"

#include <cstdio>

namespace velmora {

namespace {
// Single-threaded by design: the engine and its host run on the host's main thread.
std::shared_ptr<ILogger>& EngineLogger() {
  static std::shared_ptr<ILogger> logger;
  return logger;
}
}  // namespace

void SetLogger(const std::shared_ptr<ILogger>& logger) { EngineLogger() = logger; }

void ResetLogger() { EngineLogger().reset(); }

void LogCritical(const std::string& message) {
  if (const auto& logger = EngineLogger()) logger->LogCritical(message);
}

void LogInformation(const std::string& message) {
  if (const auto& logger = EngineLogger()) logger->LogInformation(message);
}

void LogImmediate(const std::string& message) {
  std::fputs("[IMMEDIATE!]", stdout);
  std::fputs(message.c_str(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

}  // namespace velmora
