#include "platform/TRInstanceChannel.h"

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

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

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
    QLocalServer mute; // accepts and never answers
    ASSERT_TRUE(mute.listen(path));
    EXPECT_EQ(channelStartElsewhere(path, {"x"}, "/", 200), Role::NoAnswer);
    mute.close();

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

} // namespace
