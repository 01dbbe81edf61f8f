#include "velmora/doubles/RecordingLogger.h"

#include <algorithm>

namespace velmora_test {

bool RecordingLogger::HasCritical(const std::string& message) const {
  return std::find(critical.begin(), critical.end(), message) != critical.end();
}

bool RecordingLogger::HasInformation(const std::string& message) const {
  return std::find(information.begin(), information.end(), message) != information.end();
}

ScopedLogger::ScopedLogger() : logger_(std::make_shared<RecordingLogger>()) {
  velmora::SetLogger(logger_);
}

ScopedLogger::~ScopedLogger() { velmora::ResetLogger(); }

}  // namespace velmora_test
