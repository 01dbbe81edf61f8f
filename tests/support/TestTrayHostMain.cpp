// tavrilen_test_tray_host: a tray for the headless desktop. Prints one line per item that
// registers: "tray: item registered SERVICE PID REALTIME_NS". Run it before the program when
// trying Tavrilen by hand in tools/headless-desktop, or from bench/startup.sh.
#include "support/TestTrayHost.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    tavrilen::test::TestTrayHost host;
    if (!host.start()) {
        std::fprintf(stderr, "tray: cannot register org.kde.StatusNotifierWatcher on the session bus\n");
        return 1;
    }
    std::printf("tray: ready\n");
    std::fflush(stdout);
    int reported = 0;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        const auto registrations = host.registrations();
        for (; reported < registrations.size(); ++reported) {
            const auto& item = registrations.at(reported);
            std::printf("tray: item registered %s %lld %lld\n", qPrintable(item.service),
                        static_cast<long long>(tavrilen::test::TestTrayHost::processOf(item.service)),
                        static_cast<long long>(item.realtimeNs));
            std::fflush(stdout);
        }
    });
    poll.start(5);
    return app.exec();
}
