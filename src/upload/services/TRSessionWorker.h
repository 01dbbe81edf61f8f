#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

// One serial worker for a blocking session (SFTP, FTP): the job runs on a thread of its own
// and hands its results to the main thread with post(), where they run only while the worker
// still exists. cancel() asks the job to stop at its next check; the worker waits for the job
// when it goes, so nothing outlives its owner. Made and destroyed on the main thread.
class TRSessionWorker {
public:
    using Job = std::function<void(const std::atomic<bool>& cancelled)>;

    TRSessionWorker();
    ~TRSessionWorker();
    TRSessionWorker(const TRSessionWorker&) = delete;
    TRSessionWorker& operator=(const TRSessionWorker&) = delete;

    // Runs the job (one per worker).
    void run(Job job);
    void cancel() { m_cancelled->store(true); }
    bool isCancelled() const { return m_cancelled->load(); }
    // From the job: the function runs on the main thread, unless the worker is gone by then.
    void post(std::function<void()> function) const;

private:
    std::shared_ptr<std::atomic<bool>> m_cancelled;
    // Read and written on the main thread only.
    std::shared_ptr<bool> m_alive;
    std::thread m_thread;
};
