#pragma once

#include "settings/accounts/TRS3Account.h"

#include <QJsonObject>
#include <QString>

namespace upload_bench {

// The account a user would set up for the benchmarks' radosgw (upload_servers.sh): its keys,
// the bucket "bench" at the top, HTTPS, signature version 4.
inline void setUpS3BenchAccount(TRS3Account& account, const QJsonObject& s3)
{
    account.setAccessKey(s3.value("accessKey").toString());
    account.setSecretKey(s3.value("secretKey").toString());
    account.setBucket(QStringLiteral("bench"));
    account.setBucketRegion(QStringLiteral("us-east-1"));
    account.setDir(QStringLiteral("/"));
    account.setUseSSL(true);
    account.setSignatureVersion(TRS3Account::SignatureV4);
    account.setIsNull(false);
}

} // namespace upload_bench
