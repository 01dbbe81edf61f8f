#include "upload/services/sftp/TRSFTPKnownHosts.h"

#include "foundation/TRSafeFile.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <mutex>

namespace {
std::mutex trKnownHostsMutex;

QString hostKey(const QString& host, quint16 port)
{
    return QStringLiteral("[%1]:%2").arg(host.toLower()).arg(port);
}

// The recorded hosts; none when the file is damaged.
std::optional<QJsonObject> readHosts(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QJsonObject();
    const QByteArray text = file.readAll();
    if (text.trimmed().isEmpty())
        return QJsonObject();
    const QJsonDocument document = QJsonDocument::fromJson(text);
    if (!document.isObject())
        return std::nullopt;
    return document.object();
}
} // namespace

TRSFTPKnownHosts::TRSFTPKnownHosts(const QString& file)
    : m_file(file)
{
}

QString TRSFTPKnownHosts::fileIn(const QString& settingsDir)
{
    return settingsDir + QStringLiteral("/sftp_known_hosts.json");
}

std::optional<QString> TRSFTPKnownHosts::known(const QString& host, quint16 port) const
{
    std::lock_guard lock(trKnownHostsMutex);
    const QJsonValue value = readHosts(m_file).value_or(QJsonObject()).value(hostKey(host, port));
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

TRSFTPKnownHosts::Check TRSFTPKnownHosts::check(const QString& host, quint16 port, const QString& fingerprint) const
{
    std::lock_guard lock(trKnownHostsMutex);
    std::optional<QJsonObject> read = readHosts(m_file);
    // A damaged file is kept for the user rather than replaced by one that forgot its keys.
    if (!read) {
        if (TRSafeFile::moveAside(m_file).isEmpty())
            return {false, std::nullopt};
        read = QJsonObject();
    }
    QJsonObject hosts = *read;
    const QString key = hostKey(host, port);
    const QJsonValue recorded = hosts.value(key);
    if (recorded.isString())
        return recorded.toString() == fingerprint ? Check{true, std::nullopt} : Check{false, recorded.toString()};
    hosts.insert(key, fingerprint);
    TRSafeFile::writeReplacing(m_file, QJsonDocument(hosts).toJson(), nullptr, 0600);
    return {true, std::nullopt};
}
