#pragma once

#include <QJsonObject>
#include <QString>

namespace tavrilen::test {

// The logs of the test servers that tools/servers/start runs: a test that cannot reach its
// server, or whose assertions fail while it talks to one, shows the server's own last words
// (a refused key, a folder it cannot enter) instead of only the client's side.
class ServerLog {
public:
    // The last lines of the log that the server's entry names ("log"), as one text that says
    // which server and which file they come from.
    static QString tail(const QString& name, const QJsonObject& server, int lines = 8);
    // Empty when something accepts on the entry's port of 127.0.0.1; otherwise why not, with
    // the tail of the server's log.
    static QString unreachable(const QString& name, const QJsonObject& server);
    // From now until the running test ends, each failed assertion is followed by the tail of
    // this server's log.
    static void watch(const QString& name, const QJsonObject& server);
};

} // namespace tavrilen::test
