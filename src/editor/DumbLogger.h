#pragma once

#include "velmora/Velmora.h"

// The font preview's engine logs nowhere.
class DumbLogger : public velmora::ILogger {
public:
    void LogCritical(const std::string&) override { }
    void LogInformation(const std::string&) override { }
};
