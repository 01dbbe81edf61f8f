#include "TestServers.h"

#include <QFile>
#include <QJsonDocument>

namespace tavrilen::test {

namespace {
QJsonObject description(QString* why)
{
    const QString path = qEnvironmentVariable("TAVRILEN_TEST_SERVERS");
    if (path.isEmpty()) {
        if (why)
            *why = QStringLiteral("TAVRILEN_TEST_SERVERS is not set (run through ctest, which starts the servers)");
        return {};
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (why)
            *why = QStringLiteral("no test servers: %1 cannot be read").arg(path);
        return {};
    }
    return QJsonDocument::fromJson(file.readAll()).object();
}
} // namespace

std::optional<QJsonObject> TestServers::server(const QString& name, QString* why)
{
    const QJsonObject all = description(why);
    if (all.isEmpty())
        return std::nullopt;
    const QJsonObject entry = all.value(name).toObject();
    if (entry.contains(QStringLiteral("skipped")) || !entry.contains(QStringLiteral("port"))) {
        if (why)
            *why = QStringLiteral("%1 is not running: %2").arg(name, entry.value(QStringLiteral("skipped")).toString());
        return std::nullopt;
    }
    ServerLog::watch(name, entry);
    return entry;
}

QString TestServers::caFile()
{
    return description(nullptr).value(QStringLiteral("ca")).toString();
}

} // namespace tavrilen::test
