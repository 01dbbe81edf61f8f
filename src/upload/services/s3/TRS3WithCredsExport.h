#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

class TRS3Account;

// The S3 account as the settings file holds it ("service" "amazon_s3", the keys, bucket,
// region, path, base URL, SSL and signature version). Built from a copy of the account's
// values: the live account (and its keyring entry) is never touched by an export.
class TRS3WithCredsExport {
public:
    struct Fields {
        QString accessKey;
        QString secret;
        // None: the file names no bucket ("(null)").
        std::optional<QString> bucket;
        QString region;
        QString path;
        QString baseURL;
        bool useSSL = false;
        bool signatureV2 = false;
    };

    explicit TRS3WithCredsExport(const TRS3Account& account);
    explicit TRS3WithCredsExport(Fields fields);

    const Fields& fields() const { return m_fields; }
    QJsonObject toJSONObject() const;
    // The first "amazon_s3" object of a file's array; none when there is none.
    static std::optional<Fields> fromJSONArray(const QJsonValue& document);
    // Writes the values into the account (the secret into the keyring).
    static bool applyTo(const Fields& fields, TRS3Account& account, QString* error);

private:
    Fields m_fields;
};
