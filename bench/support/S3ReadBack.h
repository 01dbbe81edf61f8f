#pragma once

#include "PeerProcess.h"

#include <QFile>
#include <QJsonObject>
#include <QString>

namespace upload_bench {

// The benchmarks' radosgw (upload_servers.sh): HTTPS with the test certificate, path style,
// signature version 4, the bucket "bench".
inline QString s3BenchEndpoint(const QJsonObject& servers)
{
    return QStringLiteral("https://127.0.0.1:%1").arg(servers.value("s3").toObject().value("sslPort").toInt());
}

// The SHA-256 of the object as read back anonymously (the uploads make it public; empty when
// nothing is there), which is then deleted. The copy is read in the folder given.
inline QByteArray s3StoredHash(const QJsonObject& servers, const QString& folder, const QString& name)
{
    const QJsonObject s3 = servers.value("s3").toObject();
    const QString ca = servers.value("ca").toString();
    const QString url = s3BenchEndpoint(servers) + QStringLiteral("/bench/") + name;
    const QString copy = folder + QStringLiteral("/read-back.bin");
    QFile::remove(copy);
    const PeerRun get = runPeer("curl", {"-sS", "-f", "--cacert", ca, "-o", copy, url});
    const QByteArray hash = get.ok ? sha256OfFile(copy) : QByteArray();
    QFile::remove(copy);
    // radosgw wants the payload's hash on every signed request: that of the empty body.
    runPeer("curl",
            {"-sS", "-f", "-o", "/dev/null", "--cacert", ca, "--aws-sigv4", "aws:amz:us-east-1:s3", "-H",
             "x-amz-content-sha256: e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855", "-X",
             "DELETE", "-K", "-", url},
            QStringLiteral("user = \"%1:%2\"\n")
                .arg(s3.value("accessKey").toString(), s3.value("secretKey").toString())
                .toUtf8());
    return hash;
}

} // namespace upload_bench
