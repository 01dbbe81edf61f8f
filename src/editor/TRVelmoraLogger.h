#pragma once

#include "velmora/Velmora.h"

class TRLogManager;

// The engine's failure reports go to the program's error log; its traces to the activity log.
class TRVelmoraLogger : public velmora::ILogger {
public:
    explicit TRVelmoraLogger(TRLogManager& log);
    void LogCritical(const std::string& message) override;
    void LogInformation(const std::string& message) override;

private:
    TRLogManager& m_log;
};
