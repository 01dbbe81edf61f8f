#pragma once

#include "foundation/TRError.h"
#include "image/TRFileStore.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

// The file manager's movie exports: each runs on the CPU pool, writes a temporary file beside
// its target (noted, while it is written, in the unfinished-exports folder, so that a start after
// a kill removes it), then replaces the target or takes a new unique name; progress and the end
// are delivered on the main thread. Going away cancels the running exports and waits for them.
class TRMovieExportJobs {
public:
    // The written path, or nothing and what went wrong.
    using Completion = std::function<void(const std::optional<QString>& path, const std::optional<TRError>& error)>;
    using Progress = std::function<void(double fraction)>;
    enum class Placement { Replace, Unique };
    struct Format {
        int format = 0; // TRAdvancedSettingsItem's video formats
        int quality = 100;
        int fps = 10;
    };

    // store: the file manager's (logs and unique names); unfinishedDir: empty keeps no notes.
    TRMovieExportJobs(const TRFileStore& store, QString unfinishedDir);
    ~TRMovieExportJobs();
    TRMovieExportJobs(const TRMovieExportJobs&) = delete;
    TRMovieExportJobs& operator=(const TRMovieExportJobs&) = delete;

    // Exports the part from start to end (fractions of the duration) of the source into the
    // folder as fileName.
    void start(const QString& source, double start, double end, const QString& folder, const QString& fileName,
               Placement placement, Completion completion, Progress progress, Format kind);
    // Runs the call on the main thread later; dropped when the jobs go first.
    void deliver(std::function<void()> call) const;

private:
    struct Running {
        std::mutex mutex;
        std::condition_variable idle;
        int running = 0;
        std::atomic<bool> cancelled{false};
    };

    const TRFileStore& m_store;
    QString m_unfinishedDir;
    // Lives on the main thread: completions are queued to it and dropped with it.
    std::unique_ptr<QObject> m_mainThreadContext;
    std::shared_ptr<Running> m_running;
};
