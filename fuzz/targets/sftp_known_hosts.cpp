// The SFTP servers' keys recorded in the settings folder (sftp_known_hosts.json), as a
// connection checks a server's key against them. Whatever the file holds, a key recorded for
// the server decides, and recording a new one forgets nothing: the hosts of a readable file
// stay in it, and a file that cannot be read is kept beside it, as it was.
#include "support/FuzzSandbox.h"
#include "upload/services/sftp/TRSFTPKnownHosts.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

using namespace tavrilen::fuzz;

namespace {
const QString trHost = QStringLiteral("sftp.example");
constexpr quint16 trPort = 22;
const QString trHostKey = QStringLiteral("[sftp.example]:22");
const QString trFingerprint = QStringLiteral("SHA256:47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU");

QByteArray trRead(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    startSandbox(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes = bytesOf(data, size);
    const QString folder = scratchDir() + QStringLiteral("/known-hosts");
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    const QString path = TRSFTPKnownHosts::fileIn(folder);
    {
        QFile file(path);
        FUZZ_CHECK(file.open(QIODevice::WriteOnly) && file.write(bytes) == qint64(size));
    }
    const QJsonDocument before = QJsonDocument::fromJson(bytes);
    const bool readable = bytes.trimmed().isEmpty() || before.isObject();
    const QJsonValue recorded = before.object().value(trHostKey);

    const TRSFTPKnownHosts hosts(path);
    const std::optional<QString> known = hosts.known(trHost, trPort);
    FUZZ_CHECK(known == (recorded.isString() ? std::optional(recorded.toString()) : std::nullopt));
    const TRSFTPKnownHosts::Check check = hosts.check(trHost, trPort, trFingerprint);
    FUZZ_CHECK(check.accepted == (!known || *known == trFingerprint));
    FUZZ_CHECK(check.known == (check.accepted ? std::nullopt : known));

    const QJsonObject after = QJsonDocument::fromJson(trRead(path)).object();
    if (known) {
        FUZZ_CHECK(trRead(path) == bytes);
        return 0;
    }
    FUZZ_CHECK(after.value(trHostKey).toString() == trFingerprint);
    if (readable) {
        const QJsonObject old = before.object();
        for (auto it = old.begin(); it != old.end(); ++it)
            FUZZ_CHECK(it.key() == trHostKey || after.value(it.key()) == it.value());
        return 0;
    }
    const QStringList aside = QDir(folder).entryList({QStringLiteral("sftp_known_hosts.json.bad-*")}, QDir::Files);
    FUZZ_CHECK(aside.size() == 1);
    FUZZ_CHECK(trRead(folder + QLatin1Char('/') + aside.first()) == bytes);
    return 0;
}
