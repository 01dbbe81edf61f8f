#pragma once

#include <QString>

#include <cstdint>

// What one source of long-running work reports: how many of its jobs run, how far they are,
// and the words that describe them ("Uploading" "image").
struct TRProgress {
    enum Type : int { Determinate = 1, Indeterminate = 2 };

    std::int64_t activeRequestsNumber = 0;
    int progressType = Indeterminate;
    double progress = 0.0;
    QString action;
    QString object; // may be empty

    bool isActive() const { return activeRequestsNumber != 0; }

    // Nothing runs: no requests, a known value of 1.0, no words.
    static TRProgress instanceWithNoProgress() { return {0, Determinate, 1.0, {}, {}}; }
    static TRProgress instanceWithRequestsNumber(std::int64_t requests, int type, double value, const QString& action,
                                                 const QString& object)
    {
        return {requests, type, value, action, object};
    }
    static TRProgress instanceWithRequestsNumber(std::int64_t requests, double value, const QString& action,
                                                 const QString& object)
    {
        return {requests, Determinate, value, action, object};
    }
    static TRProgress instanceWithSingleProgress(double value, const QString& action, const QString& object)
    {
        return {1, Determinate, value, action, object};
    }
    static TRProgress instanceWithRequestsNumberIndeterminate(std::int64_t requests, const QString& action,
                                                              const QString& object)
    {
        return {requests, Indeterminate, 0.0, action, object};
    }
    static TRProgress instanceWithSingleIndeterminateAction(const QString& action, const QString& object)
    {
        return {1, Indeterminate, 0.0, action, object};
    }
};
