#pragma once

#include <memory>
#include <string>
#include <vector>

#include "velmora/ILogger.h"
#include "velmora/Log.h"

namespace velmora_test {

// Keeps every engine message; installs itself as the engine logger for a test's lifetime.
class RecordingLogger : public velmora::ILogger {
 public:
  void LogCritical(const std::string& message) override { critical.push_back(message); }
  void LogInformation(const std::string& message) override { information.push_back(message); }

  bool HasCritical(const std::string& message) const;
  bool HasInformation(const std::string& message) const;

  std::vector<std::string> critical;
  std::vector<std::string> information;
};

// Installs a fresh RecordingLogger and removes it again at the end of the scope.
class ScopedLogger {
 public:
  ScopedLogger();
  ~ScopedLogger();
  RecordingLogger& operator*() { return *logger_; }
  RecordingLogger* operator->() { return logger_.get(); }

 private:
  std::shared_ptr<RecordingLogger> logger_;
};

}  // namespace velmora_test
