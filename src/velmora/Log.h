#pragma once

#include <memory>
#include <string>

#include "velmora/ILogger.h"

namespace velmora {

// One engine-wide logger, set by the host before it builds an editor. Messages begin with
// "[ClassName] " or "[ClassName::Method] "; failures go to LogCritical, traces to LogInformation.
// Without a logger every message is dropped.
void SetLogger(const std::shared_ptr<ILogger>& logger);
void ResetLogger();
void LogCritical(const std::string& message);
void LogInformation(const std::string& message);
// Writes "[IMMEDIATE!]" and the message to standard output at once, whatever logger is set.
void LogImmediate(const std::string& message);

}  // namespace velmora
