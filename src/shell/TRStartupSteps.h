#pragma once

#include <QString>

#include <functional>
#include <vector>

// One step of the program's start: its name, as the trace records it, and what it does.
struct TRStartupStep {
    QString name;
    // False ends the start here (the program cannot go on).
    std::function<bool()> run;
};

// Runs the steps in their order, each named to `trace` as it begins (when there is one); false
// when a step ended the start, and the steps after it did not run.
inline bool trRunStartupSteps(const std::vector<TRStartupStep>& steps,
                              const std::function<void(const QString& name)>& trace)
{
    for (const TRStartupStep& step : steps) {
        if (trace)
            trace(step.name);
        if (!step.run())
            return false;
    }
    return true;
}
