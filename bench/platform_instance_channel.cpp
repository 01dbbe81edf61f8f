// The running program's end of the instance channel under a flood from another process of the
// same user: one very long message, a message that claims 2 GiB, and thousands of connections
// that never send anything. Reported: the CPU time of the thread that runs the channel, its
// resident memory at the peak of the flood and after it.
// Run by hand: build/bin/bench_platform_instance_channel
#include "platform/TRInstanceChannel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>

namespace {

double channelThreadCpuSeconds()
{
    struct timespec now { };
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

double channelResidentMiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

int channelConnect(const QByteArray& path, bool blocking)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | (blocking ? 0 : SOCK_NONBLOCK), 0);
    if (fd < 0)
        return -1;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.constData(), sizeof(address.sun_path) - 1);
    for (int tries = 0; tries < 2000; ++tries) {
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0)
            return fd;
        if (errno != EAGAIN)
            break;
        ::usleep(1000); // the queue is full until the program accepts
    }
    ::close(fd);
    return -1;
}

// A message header as the channel frames it: the body's length, big-endian.
void channelSendClaim(int fd, quint32 claimed)
{
    const unsigned char header[4]
        = {static_cast<unsigned char>(claimed >> 24), static_cast<unsigned char>(claimed >> 16),
           static_cast<unsigned char>(claimed >> 8), static_cast<unsigned char>(claimed)};
    ::send(fd, header, sizeof(header), MSG_NOSIGNAL);
}

// Sends up to the given bytes; stops when the program hangs up.
void channelSendBytes(int fd, qint64 total)
{
    static char chunk[1 << 20];
    std::memset(chunk, 'a', sizeof(chunk));
    while (total > 0) {
        const ssize_t sent
            = ::send(fd, chunk, static_cast<size_t>(std::min<qint64>(total, sizeof(chunk))), MSG_NOSIGNAL);
        if (sent <= 0)
            return;
        total -= sent;
    }
}

// Runs the flood in a child process while the channel serves on this thread; then lets the
// channel settle for a second.
void channelFlood(benchmark::State& state, const std::function<void(const QByteArray& path)>& flood)
{
    QTemporaryDir dir;
    TRInstanceChannel channel(dir.filePath(QStringLiteral("instance")));
    if (channel.start({}, QStringLiteral("/")) != TRInstanceChannel::Role::Primary) {
        state.SkipWithError("the channel did not start");
        return;
    }
    const QByteArray path = QFile::encodeName(channel.socketPath());
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const double before = channelResidentMiB();
    double peak = before;
    double cpu = 0;
    for (auto _ : state) {
        const double cpuStart = channelThreadCpuSeconds();
        const pid_t child = ::fork();
        if (child == 0) {
            flood(path);
            ::_exit(0);
        }
        QElapsedTimer settle;
        bool ended = false;
        while (!ended || settle.elapsed() < 1000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            peak = std::max(peak, channelResidentMiB());
            int status = 0;
            if (!ended && ::waitpid(child, &status, WNOHANG) == child) {
                ended = true;
                settle.start();
            }
            if (!ended)
                QThread::usleep(200);
        }
        cpu = channelThreadCpuSeconds() - cpuStart;
    }
    state.counters["channel_cpu_s"] = cpu;
    state.counters["rss_before_MiB"] = before;
    state.counters["rss_peak_MiB"] = peak;
    state.counters["rss_after_MiB"] = channelResidentMiB();
}

// A message of the given MiB: 8 is the longest the program reads (and then refuses as no message).
void longMessage(benchmark::State& state)
{
    const qint64 bytes = state.range(0) * 1024 * 1024;
    channelFlood(state, [bytes](const QByteArray& path) {
        const int fd = channelConnect(path, true);
        if (fd < 0)
            return;
        channelSendClaim(fd, static_cast<quint32>(bytes));
        channelSendBytes(fd, bytes);
        ::close(fd);
    });
}

// The cost of the measuring itself: a flood of nothing.
void noFlood(benchmark::State& state)
{
    channelFlood(state, [](const QByteArray&) {});
}

void claimOf2GiB(benchmark::State& state)
{
    channelFlood(state, [](const QByteArray& path) {
        const int fd = channelConnect(path, true);
        if (fd < 0)
            return;
        channelSendClaim(fd, 0x80000000u);
        channelSendBytes(fd, 64LL * 1024 * 1024);
        ::close(fd);
    });
}

void idleConnections(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    channelFlood(state, [count](const QByteArray& path) {
        for (int i = 0; i < count; ++i)
            channelConnect(path, false); // kept open until the child ends
        ::sleep(3);
    });
}

} // namespace

BENCHMARK(noFlood)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(longMessage)->Arg(8)->Arg(40)->Arg(100)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(claimOf2GiB)->Iterations(1)->Unit(benchmark::kSecond);
// Both ends of every connection are open in these two processes: stay under the descriptor limit.
BENCHMARK(idleConnections)->Arg(19000)->Iterations(1)->Unit(benchmark::kSecond);
