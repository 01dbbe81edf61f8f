#pragma once

#include <string>

namespace velmora {

// Implemented by the host: where the engine's failure reports and traces go.
class ILogger {
 public:
  virtual ~ILogger() = default;
  virtual void LogCritical(const std::string& message) = 0;
  virtual void LogInformation(const std::string& message) = 0;
};

}  // namespace velmora
