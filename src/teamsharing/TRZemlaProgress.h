#pragma once

#include <QString>

#include <cstdint>

// What the team-sharing queue and its requests report about their work: how many requests
// run, how far they are, and the words for them ("Uploading" "file"). The program turns it
// into the tray's progress line.
struct TRZemlaProgress {
    enum Type : int { None = 0, Determinate = 1, Indeterminate = 2 };

    std::int64_t activeRequestsNumber = 0;
    int progressType = Determinate;
    double progress = 1.0;
    QString action;
    QString object;

    static TRZemlaProgress noProgress() { return {}; }
    static TRZemlaProgress single(double value, const QString& action, const QString& object)
    {
        return {1, Determinate, value, action, object};
    }
    static TRZemlaProgress indeterminate(const QString& action, const QString& object)
    {
        return {1, Indeterminate, 0.0, action, object};
    }
};
