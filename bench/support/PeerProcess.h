#pragma once

// What a benchmark needs to time a peer program as its user runs it and to compare it with
// the program's own side: the process's wall time, its peak resident size (from wait4), the
// most threads it ran at once, and what it printed; the same thread and memory figures for
// this process while some work runs; and the SHA-256 of a file.

#include <QByteArray>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QString>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <algorithm>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace upload_bench {

// A field of /proc/PID/status ("Threads:", "VmHWM:", ...) as a number; -1 when absent.
inline long long procStatus(pid_t pid, const char* name)
{
    std::ifstream status(pid == 0 ? std::string("/proc/self/status") : "/proc/" + std::to_string(pid) + "/status");
    std::string line;
    const std::string key(name);
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0)
            return std::stoll(line.substr(key.size()));
    return -1;
}

inline double cpuOf(const rusage& usage)
{
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
           + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

inline double ownCpu()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return cpuOf(usage);
}

// The name, thread count and peak resident size (kB) of a process, from one read of its status.
struct ProcSample {
    std::string name;
    long long threads = -1;
    long long peakKb = -1;
};

inline ProcSample sampleOf(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    ProcSample sample;
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Name:", 0) == 0)
            sample.name = line.substr(line.find_first_not_of(" \t", 5));
        else if (line.rfind("Threads:", 0) == 0)
            sample.threads = std::stoll(line.substr(8));
        else if (line.rfind("VmHWM:", 0) == 0)
            sample.peakKb = std::stoll(line.substr(6));
    }
    return sample;
}

// Starts the program with pipes to its standard input and output, whose other ends it hands
// back; false (nothing left open) when it could not start.
inline bool spawnPiped(const QString& program, const QStringList& arguments, pid_t* pid, int* input, int* output)
{
    int in[2], out[2];
    if (pipe2(in, O_CLOEXEC) != 0)
        return false;
    if (pipe2(out, O_CLOEXEC) != 0) {
        close(in[0]);
        close(in[1]);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    std::vector<QByteArray> storage{program.toLocal8Bit()};
    for (const QString& argument : arguments)
        storage.push_back(argument.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& item : storage)
        argv.push_back(item.data());
    argv.push_back(nullptr);
    const int spawned = posix_spawnp(pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    close(out[1]);
    if (spawned != 0) {
        close(in[1]);
        close(out[0]);
        *pid = 0;
        return false;
    }
    *input = in[1];
    *output = out[0];
    return true;
}

struct PeerRun {
    bool ok = false;
    double seconds = 0;  // the process, from its start to its end
    double peakRssMb = 0; // its peak resident size, sampled (wait4's counts ours in: see below)
    double cpuSeconds = 0; // user and system time of all its threads
    int threads = 0;      // the most threads it ran at once
    QByteArray output;    // what it wrote to its standard output
};

// Runs a program with `input` on its standard input; its error output goes to ours.
inline PeerRun runPeer(const QString& program, const QStringList& arguments, const QByteArray& input = {},
                       int timeoutSeconds = 600)
{
    PeerRun run;
    QElapsedTimer timer;
    timer.start();
    pid_t pid = 0;
    int in = -1, out = -1;
    if (!spawnPiped(program, arguments, &pid, &in, &out)) {
        fprintf(stderr, "%s cannot start\n", qPrintable(program));
        return run;
    }
    if (!input.isEmpty())
        (void)!write(in, input.constData(), size_t(input.size()));
    close(in);
    rusage usage{};
    int status = 0;
    bool ended = false;
    bool outputOpen = true;
    // posix_spawn starts the child in this process's memory until it runs the program, and
    // the kernel keeps that memory's peak as the child's (wait4's ru_maxrss): the child's own
    // figures are sampled from /proc once it runs the program (its name is no longer ours).
    const std::string ownName = sampleOf(getpid()).name;
    long long peakKb = 0;
    while (!ended) {
        const ProcSample sample = sampleOf(pid);
        if (!sample.name.empty() && sample.name != ownName) {
            run.threads = std::max(run.threads, int(sample.threads));
            peakKb = std::max(peakKb, sample.peakKb);
        }
        if (outputOpen) {
            pollfd reading{out, POLLIN, 0};
            if (poll(&reading, 1, 2) > 0) {
                char buffer[4096];
                const ssize_t n = read(out, buffer, sizeof buffer);
                if (n > 0)
                    run.output.append(buffer, n);
                else
                    outputOpen = false;
            }
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ended = wait4(pid, &status, WNOHANG, &usage) == pid;
        if (!ended && timer.elapsed() > qint64(timeoutSeconds) * 1000) {
            kill(pid, SIGKILL);
            wait4(pid, &status, 0, &usage);
            fprintf(stderr, "%s took too long\n", qPrintable(program));
            close(out);
            return run;
        }
    }
    run.seconds = double(timer.nsecsElapsed()) / 1e9;
    char buffer[4096];
    ssize_t n = 0;
    while ((n = read(out, buffer, sizeof buffer)) > 0)
        run.output.append(buffer, n);
    close(out);
    run.peakRssMb = double(peakKb) / 1024.0;
    run.cpuSeconds = cpuOf(usage);
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!run.ok)
        fprintf(stderr, "%s failed (status %d)\n", qPrintable(program), status);
    return run;
}

// A peer process that takes its work a line at a time and answers each with a line: started
// once (its start-up is not timed), then asked as often as needed, its memory, threads and CPU
// time taken over its whole life.
class PeerSession {
public:
    bool start(const QString& program, const QStringList& arguments)
    {
        m_ownName = sampleOf(getpid()).name;
        return spawnPiped(program, arguments, &m_pid, &m_in, &m_out);
    }
    ~PeerSession() { finish(); }
    bool send(const QByteArray& line) { return write(m_in, line.constData(), size_t(line.size())) == line.size(); }
    // The next line it writes; none when it ends or says nothing for the time given.
    std::optional<QByteArray> readLine(int timeoutSeconds = 600)
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < qint64(timeoutSeconds) * 1000) {
            const qsizetype end = m_buffer.indexOf('\n');
            if (end >= 0) {
                const QByteArray line = m_buffer.left(end);
                m_buffer.remove(0, end + 1);
                return line;
            }
            sample();
            pollfd reading{m_out, POLLIN, 0};
            if (poll(&reading, 1, 2) > 0) {
                char buffer[4096];
                const ssize_t n = read(m_out, buffer, sizeof buffer);
                if (n <= 0)
                    return std::nullopt;
                m_buffer.append(buffer, n);
            }
        }
        return std::nullopt;
    }
    // Ends its input and waits for it: its figures.
    PeerRun finish()
    {
        if (m_pid > 0) {
            close(m_in);
            rusage usage{};
            int status = 0;
            while (wait4(m_pid, &status, WNOHANG, &usage) != m_pid) {
                sample();
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            close(m_out);
            m_pid = 0;
            m_run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
            m_run.cpuSeconds = cpuOf(usage);
            m_run.peakRssMb = double(m_peakKb) / 1024.0;
        }
        return m_run;
    }

private:
    void sample()
    {
        const ProcSample now = sampleOf(m_pid);
        if (!now.name.empty() && now.name != m_ownName) {
            m_run.threads = std::max(m_run.threads, int(now.threads));
            m_peakKb = std::max(m_peakKb, now.peakKb);
        }
    }

    pid_t m_pid = 0;
    int m_in = -1;
    int m_out = -1;
    QByteArray m_buffer;
    std::string m_ownName;
    long long m_peakKb = 0;
    PeerRun m_run;
};

// While it lives, the most threads this process runs besides the sampler itself, the peak
// resident size from its start (the kernel's high-water mark, reset when it starts), and the
// process's CPU time meanwhile (the sampler's share, a read of a file each 2 ms, included).
class OwnSide {
public:
    OwnSide()
    {
        std::ofstream("/proc/self/clear_refs") << "5";
        m_cpu = ownCpu();
        m_sampler = std::thread([this] {
            while (!m_done.load()) {
                const int threads = int(procStatus(0, "Threads:")) - 1;
                if (threads > m_threads.load())
                    m_threads.store(threads);
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        });
    }
    ~OwnSide() { finish(); }
    void finish()
    {
        if (m_sampler.joinable()) {
            m_done.store(true);
            m_sampler.join();
            m_peakRssMb = double(procStatus(0, "VmHWM:")) / 1024.0;
            m_cpu = ownCpu() - m_cpu;
        }
    }
    int threads() const { return m_threads.load(); }
    double peakRssMb() const { return m_peakRssMb; }
    double cpuSeconds() const { return m_cpu; }

private:
    std::atomic<bool> m_done{false};
    std::atomic<int> m_threads{0};
    double m_peakRssMb = 0;
    double m_cpu = 0;
    std::thread m_sampler;
};

inline QByteArray sha256OfFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return hash.result().toHex();
}

} // namespace upload_bench
