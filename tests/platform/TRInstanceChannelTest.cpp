#include "platform/TRInstanceChannel.h"

#include "support/EventWaits.h"
#include "support/QtPrinters.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QtEndian>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

namespace {

using Role = TRInstanceChannel::Role;

// A later start of the program: its own thread, as it would be its own process.
Role channelStartElsewhere(const QString& path, const QStringList& arguments, const QString& folder,
                           int timeoutMs = 3000)
{
    std::atomic<bool> done{false};
    Role role = Role::Alone;
    std::thread start([&] {
        TRInstanceChannel later(path, timeoutMs);
        role = later.start(arguments, folder);
        done = true;
    });
    QDeadlineTimer deadline(3 * timeoutMs);
    while (!done && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    start.join();
    return role;
}

// A program that runs: it holds the channel's lock, as the running program does.
class ChannelLockHolder {
public:
    explicit ChannelLockHolder(const QString& socketPath)
        : m_fd(::open(QFile::encodeName(socketPath + ".lock").constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600))
    {
        EXPECT_GE(m_fd, 0);
        EXPECT_EQ(::flock(m_fd, LOCK_EX | LOCK_NB), 0);
    }
    ~ChannelLockHolder() { ::close(m_fd); }

private:
    int m_fd;
};

// Connects without Qt, as another process would; -1 when the program's queue is full.
int channelRawConnect(const QString& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(path);
    std::strncpy(address.sun_path, native.constData(), sizeof(address.sun_path) - 1);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0)
        return fd;
    ::close(fd);
    return -1;
}

// A message's frame: the body's length, big-endian.
QByteArray channelFrame(quint32 length)
{
    QByteArray frame(4, Qt::Uninitialized);
    qToBigEndian<quint32>(length, frame.data());
    return frame;
}

TEST(InstanceChannel, ALaterStartHandsItsArgumentsAndFolderToTheRunningProgram)
{
    const QString path = tavrilen::test::useFreshHome() + "/run/Tavrilen/instance";
    TRInstanceChannel first(path);
    ASSERT_EQ(first.start({}, "/"), Role::Primary);
    EXPECT_EQ(QFile::permissions(QFileInfo(path).absolutePath()) & 0x0077, 0);

    QList<QPair<QStringList, QString>> received;
    QObject::connect(&first, &TRInstanceChannel::argumentsReceived,
                     [&](const QStringList& arguments, const QString& folder) {
                         received.append({arguments, folder});
                     });

    EXPECT_EQ(channelStartElsewhere(path, {"--action", "Capture Area", "shot.png"}, "/home/u/Pictures"),
              Role::Forwarded);
    EXPECT_EQ(channelStartElsewhere(path, {}, "/tmp"), Role::Forwarded);
    // Reported delivered: carried out on the program's next turns.
    tavrilen::test::waitUntil([&] { return received.size() == 2; });
    ASSERT_EQ(received.size(), 2);
    EXPECT_EQ(received.at(0).first, QStringList({"--action", "Capture Area", "shot.png"}));
    EXPECT_EQ(received.at(0).second, "/home/u/Pictures");
    EXPECT_TRUE(received.at(1).first.isEmpty());
}

TEST(InstanceChannel, ASocketLeftByAProgramThatEndedIsTakenOver)
{
    const QString path = tavrilen::test::useFreshHome() + "/run/Tavrilen/instance";
    {
        TRInstanceChannel crashed(path);
        ASSERT_EQ(crashed.start({}, "/"), Role::Primary);
    }
    // What a crash leaves behind: a socket file nobody listens on.
    QLocalServer leftOver;
    ASSERT_TRUE(leftOver.listen(path));
    leftOver.close();
    QFile stale(path);
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();

    TRInstanceChannel next(path);
    EXPECT_EQ(next.start({}, "/"), Role::Primary);
}

TEST(InstanceChannel, AProgramThatDoesNotAnswerIsNotJoinedAndGarbageIsDropped)
{
    const QString path = tavrilen::test::useFreshHome() + "/run/Tavrilen/instance";
    QDir().mkpath(QFileInfo(path).absolutePath());
    {
        ChannelLockHolder running(path); // a program runs ...
        QLocalServer mute; // ... accepts and never answers
        ASSERT_TRUE(mute.listen(path));
        EXPECT_EQ(channelStartElsewhere(path, {"x"}, "/", 200), Role::NoAnswer);
        mute.close();
    }

    TRInstanceChannel running(path);
    ASSERT_EQ(running.start({}, "/"), Role::Primary);
    int received = 0;
    QObject::connect(&running, &TRInstanceChannel::argumentsReceived, [&] { ++received; });
    QLocalSocket garbage;
    garbage.connectToServer(path);
    ASSERT_TRUE(garbage.waitForConnected(1000));
    garbage.write(QByteArray("\x00\x00\x00\x08"
                             "12345678",
                             12));
    garbage.flush();
    QDeadlineTimer deadline(2000);
    while (garbage.state() == QLocalSocket::ConnectedState && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        garbage.waitForDisconnected(10);
    }
    EXPECT_EQ(garbage.state(), QLocalSocket::UnconnectedState); // the program hung up
    EXPECT_EQ(received, 0);
}

TEST(InstanceChannel, ARunningProgramThatAcceptsNobodyIsNeverReplaced)
{
    const QString path = tavrilen::test::useFreshHome() + "/run/Tavrilen/instance";
    TRInstanceChannel running(path);
    ASSERT_EQ(running.start({}, "/"), Role::Primary);
    // Stopped or busy: it accepts nothing while its queue fills up.
    std::vector<int> flood;
    for (int i = 0; i < 500; ++i) {
        const int fd = channelRawConnect(path);
        if (fd < 0)
            break;
        flood.push_back(fd);
    }
    ASSERT_LT(flood.size(), 500u) << "the queue never filled";

    Role role = Role::Primary;
    std::thread later([&] {
        TRInstanceChannel second(path, 300);
        role = second.start({"--action", "x"}, "/");
    });
    later.join(); // the running program's thread stays busy meanwhile
    EXPECT_EQ(role, Role::NoAnswer);
    EXPECT_TRUE(QFileInfo::exists(path)) << "the running program's socket was taken away";
    for (int fd : flood)
        ::close(fd);

    // Back at work, it is reached again.
    int received = 0;
    QObject::connect(&running, &TRInstanceChannel::argumentsReceived, [&] { ++received; });
    EXPECT_EQ(channelStartElsewhere(path, {"y"}, "/"), Role::Forwarded);
    EXPECT_TRUE(tavrilen::test::waitUntil([&] { return received == 1; }));
    // Nor does a lost socket file make a second program: whoever holds the lock runs.
    QFile::remove(path);
    EXPECT_EQ(channelStartElsewhere(path, {"z"}, "/", 300), Role::NoAnswer);
}

TEST(InstanceChannel, AMessageTheProgramConfirmsTooLateIsDroppedNotCarriedOut)
{
    const QString path = tavrilen::test::useFreshHome() + "/run/Tavrilen/instance";
    TRInstanceChannel running(path);
    ASSERT_EQ(running.start({}, "/"), Role::Primary);
    int received = 0;
    QObject::connect(&running, &TRInstanceChannel::argumentsReceived, [&] { ++received; });

    // The program is busy until the later start has given up.
    Role role = Role::Primary;
    std::thread later([&] {
        TRInstanceChannel second(path, 300);
        role = second.start({"--action", "Capture Area"}, "/");
    });
    later.join();
    EXPECT_EQ(role, Role::NoAnswer);
    tavrilen::test::runEventsFor(500);
    EXPECT_EQ(received, 0) << "reported as not delivered, yet carried out";

    // One in time is carried out once.
    EXPECT_EQ(channelStartElsewhere(path, {"--action", "Capture Area"}, "/"), Role::Forwarded);
    EXPECT_TRUE(tavrilen::test::waitUntil([&] { return received == 1; }));
    tavrilen::test::runEventsFor(100);
    EXPECT_EQ(received, 1);
}

// Peers that trickle (a byte every 0.2 s, each one counting as "heard" and keeping their idle
// time from running out) hold more places than the program serves; some hang up and come
// back at once. A later start still gets its arguments through within its time, and every
// trickler is hung up on, however it trickles.
TEST(InstanceChannel, TricklingPeersAreDroppedAndALaterStartStillGetsThrough)
{
    const QString path = tavrilen::test::useFreshHome() + "/run/Tavrilen/instance";
    TRInstanceChannel running(path);
    ASSERT_EQ(running.start({}, "/"), Role::Primary);
    QStringList received;
    QObject::connect(&running, &TRInstanceChannel::argumentsReceived,
                     [&](const QStringList& arguments) { received << arguments; });

    struct Trickler {
        int fd = -1;
        bool comesBack = false;
        int hungUp = 0;
        int sent = 0; // of its current connection
    };
    // A message of 4 KiB: its frame, then its body, one byte at a time.
    const QByteArray frame = channelFrame(4096);
    std::vector<Trickler> tricklers(40);
    for (std::size_t i = 0; i < tricklers.size(); ++i)
        tricklers[i].comesBack = i % 2 == 1;
    std::atomic<bool> stop{false};
    std::thread trickle([&] {
        while (!stop) {
            for (Trickler& peer : tricklers) {
                if (peer.fd < 0 && (peer.hungUp == 0 || peer.comesBack)) {
                    peer.fd = channelRawConnect(path);
                    peer.sent = 0;
                }
                if (peer.fd < 0)
                    continue;
                const char byte = peer.sent < frame.size() ? frame.at(peer.sent) : 'a';
                if (::send(peer.fd, &byte, 1, MSG_NOSIGNAL) == 1) {
                    ++peer.sent;
                } else {
                    ::close(peer.fd);
                    peer.fd = -1;
                    ++peer.hungUp;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
    });
    // The places are taken before the later starts come.
    tavrilen::test::waitUntil([&] { return running.connectionCount() == TRInstanceChannel::maxConnections; }, 3000);
    for (int start = 0; start < 4; ++start) {
        SCOPED_TRACE(start);
        const QStringList arguments{"--action", QString("Trickled %1").arg(start)};
        EXPECT_EQ(channelStartElsewhere(path, arguments, "/"), Role::Forwarded);
        EXPECT_TRUE(tavrilen::test::waitUntil([&] { return received.size() == 2 * (start + 1); }, 5000));
    }
    // Every trickler that did not come back was hung up on, by now some several times.
    EXPECT_TRUE(tavrilen::test::waitUntil(
        [&] {
            return std::all_of(tricklers.begin(), tricklers.end(), [](const Trickler& peer) { return peer.hungUp > 0; });
        },
        10000));
    stop = true;
    trickle.join();
    for (const Trickler& peer : tricklers)
        if (peer.fd >= 0)
            ::close(peer.fd);
}

TEST(InstanceChannel, OversizedAndIdleConnectionsAreCutOffAndOthersStillGetThrough)
{
    const QString path = tavrilen::test::useFreshHome() + "/run/Tavrilen/instance";
    TRInstanceChannel running(path, 300);
    ASSERT_EQ(running.start({}, "/"), Role::Primary);
    QStringList received;
    QObject::connect(&running, &TRInstanceChannel::argumentsReceived,
                     [&](const QStringList& arguments) { received << arguments; });

    const auto hungUp = [](QLocalSocket& socket) {
        return tavrilen::test::waitUntil([&] {
            if (socket.state() != QLocalSocket::UnconnectedState)
                socket.waitForDisconnected(1);
            return socket.state() == QLocalSocket::UnconnectedState;
        });
    };
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    const QByteArray body(64, 'a');
    const std::vector<Case> cases{
        {"a claim of 2 GiB", channelFrame(0x80000000u) + QByteArray(4096, 'a')},
        {"one byte past the limit", channelFrame(TRInstanceChannel::maxMessageBytes + 1)},
        {"a whole message that is no message", channelFrame(body.size()) + body},
        {"nothing at all", QByteArray()},
    };
    for (const Case& c : cases) {
        QLocalSocket socket;
        socket.connectToServer(path);
        ASSERT_TRUE(socket.waitForConnected(1000)) << c.what;
        socket.write(c.bytes);
        socket.flush();
        EXPECT_TRUE(hungUp(socket)) << c.what;
    }

    // A flood of idle connections: only a few are served at once, and all of them go.
    std::vector<std::unique_ptr<QLocalSocket>> idle;
    for (int i = 0; i < 3 * TRInstanceChannel::maxConnections; ++i) {
        idle.push_back(std::make_unique<QLocalSocket>());
        idle.back()->connectToServer(path);
    }
    tavrilen::test::waitUntil([&] { return running.connectionCount() == TRInstanceChannel::maxConnections; }, 2000);
    EXPECT_LE(running.connectionCount(), TRInstanceChannel::maxConnections);
    EXPECT_TRUE(tavrilen::test::waitUntil([&] { return running.connectionCount() == 0; }, 5000));
    idle.clear();

    // A long command line still gets through whole.
    QStringList longLine;
    for (int i = 0; i < 20000; ++i)
        longLine << "--action" << QString("Unknown %1").arg(i);
    EXPECT_EQ(channelStartElsewhere(path, longLine, "/"), Role::Forwarded);
    // Generous: a loaded machine takes its time over 40,000 strings.
    tavrilen::test::waitUntil([&] { return !received.isEmpty(); }, 30000);
    EXPECT_EQ(received, longLine);
    QStringList tooLong{QString(TRInstanceChannel::maxMessageBytes / 2, 'x')};
    EXPECT_EQ(channelStartElsewhere(path, tooLong, "/"), Role::TooLong);
}

} // namespace
