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
};
