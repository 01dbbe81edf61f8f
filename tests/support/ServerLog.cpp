#include "support/ServerLog.h"

#include <QFile>
#include <QStringList>

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iostream>
#include <map>

namespace tavrilen::test {

namespace {

// Shows the watched servers' logs after each failed assertion of the running test.
class ServerLogOnFailure : public ::testing::EmptyTestEventListener {
public:
    void OnTestPartResult(const ::testing::TestPartResult& result) override
    {
        if (!result.failed())
            return;
        const std::string message = result.message() ? result.message() : "";
        for (const auto& [name, server] : watched) {
            // A message that already quotes the log needs it not again.
            const std::string log = server.value(QStringLiteral("log")).toString().toStdString();
            if (!log.empty() && message.find(log) != std::string::npos)
                continue;
            std::cout << ServerLog::tail(name, server).toStdString() << std::flush;
        }
    }
    void OnTestEnd(const ::testing::TestInfo&) override { watched.clear(); }

    std::map<QString, QJsonObject> watched;
};

ServerLogOnFailure* listener()
{
    // gtest owns the listener once appended; it lives as long as the test program.
    static ServerLogOnFailure* const installed = [] {
        auto* created = new ServerLogOnFailure;
        ::testing::UnitTest::GetInstance()->listeners().Append(created);
        return created;
    }();
    return installed;
}

} // namespace

QString ServerLog::tail(const QString& name, const QJsonObject& server, int lines)
{
    const QString path = server.value(QStringLiteral("log")).toString();
    if (path.isEmpty())
        return QStringLiteral("(the %1 server names no log)\n").arg(name);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("(the %1 server's log %2 cannot be read: %3)\n").arg(name, path, file.errorString());
    QStringList all = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (all.isEmpty())
        return QStringLiteral("(the %1 server's log %2 is empty)\n").arg(name, path);
    const QStringList last = all.mid(std::max<qsizetype>(0, all.size() - lines));
    return QStringLiteral("the %1 server's log %2 ends:\n    %3\n")
        .arg(name, path, last.join(QStringLiteral("\n    ")));
}

QString ServerLog::unreachable(const QString& name, const QJsonObject& server)
{
    const int port = server.value(QStringLiteral("port")).toInt();
    const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0)
        return QStringLiteral("no socket to reach the %1 server: %2")
            .arg(name, QString::fromLocal8Bit(std::strerror(errno)));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(quint16(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool connected = ::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    const int error = errno;
    ::close(socket);
    if (connected)
        return {};
    return QStringLiteral("cannot reach the %1 server on 127.0.0.1:%2 (%3); %4")
        .arg(name)
        .arg(port)
        .arg(QString::fromLocal8Bit(std::strerror(error)), tail(name, server));
}

void ServerLog::watch(const QString& name, const QJsonObject& server)
{
    listener()->watched[name] = server;
}

} // namespace tavrilen::test
