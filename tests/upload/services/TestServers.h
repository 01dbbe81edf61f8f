#pragma once

#include "support/ServerLog.h"

#include <QJsonObject>
#include <QString>

#include <optional>

namespace tavrilen::test {

// The servers that tools/servers/start runs for the tests (a CTest fixture), as described by
// the file named in TAVRILEN_TEST_SERVERS: each entry's port, users, passwords and folders,
// or why the server was not started.
class TestServers {
public:
    // The description of one server ("sftp", "vsftpd", "pyftpd", "webdav", "lighttpd", "s3"); none when
    // it is not running, with the reason in *why. The running test's failed assertions are
    // followed by the tail of its log.
    static std::optional<QJsonObject> server(const QString& name, QString* why = nullptr);
    // The certificate authority of the servers' TLS certificate.
    static QString caFile();
};

// Skips the test when the server is not running, saying why; fails it, with the end of the
// server's log, when the server was started but nothing answers on its port.
#define TR_REQUIRE_SERVER(name, into)                                                                                  \
    QString trSkipReason_;                                                                                             \
    const auto into##Found_ = ::tavrilen::test::TestServers::server(name, &trSkipReason_);                             \
    if (!into##Found_)                                                                                                 \
        GTEST_SKIP() << trSkipReason_.toStdString();                                                                   \
    if (const QString trUnreachable_ = ::tavrilen::test::ServerLog::unreachable(name, *into##Found_);                  \
        !trUnreachable_.isEmpty())                                                                                     \
        FAIL() << trUnreachable_.toStdString();                                                                        \
    const QJsonObject into = *into##Found_

} // namespace tavrilen::test
