#include "shell/TRQuitSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>

namespace {
int quitSignalWrite = -1;
std::atomic<bool> quitSignalSeen{false};

void quitSignalHandler(int signal)
{
    const int savedErrno = errno;
    if (quitSignalSeen.exchange(true)) {
        // Asked again while quitting: end now, as the signal would have without the program.
        struct sigaction action { };
        action.sa_handler = SIG_DFL;
        sigemptyset(&action.sa_mask);
        ::sigaction(signal, &action, nullptr);
        ::raise(signal);
    } else {
        [[maybe_unused]] const ssize_t written = ::write(quitSignalWrite, &signal, sizeof(signal));
    }
    errno = savedErrno;
}
} // namespace

const std::vector<int>& TRQuitSignals::quitSignals()
{
    static const std::vector<int> quitting{SIGTERM, SIGINT, SIGHUP};
    return quitting;
}

bool TRQuitSignals::install(std::function<void(int signal)> quit)
{
    auto* app = QCoreApplication::instance();
    if (!app || quitSignalWrite >= 0)
        return false;
    int ends[2];
    if (::pipe2(ends, O_NONBLOCK | O_CLOEXEC) != 0)
        return false;
    quitSignalWrite = ends[1];
    auto* notifier = new QSocketNotifier(ends[0], QSocketNotifier::Read, app);
    QObject::connect(notifier, &QSocketNotifier::activated, app, [read = ends[0], quit = std::move(quit)] {
        int signal = 0;
        while (::read(read, &signal, sizeof(signal)) == ssize_t(sizeof(signal)))
            quit(signal);
    });

    struct sigaction action { };
    action.sa_handler = quitSignalHandler;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (int signal : quitSignals())
        ::sigaction(signal, &action, nullptr);
    return true;
}
