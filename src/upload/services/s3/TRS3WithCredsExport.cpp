#include "upload/services/s3/TRS3WithCredsExport.h"

#include "settings/accounts/TRS3Account.h"

#include <QJsonArray>

TRS3WithCredsExport::TRS3WithCredsExport(const TRS3Account& account)
{
    m_fields.accessKey = account.accessKey().value_or(QString());
    m_fields.secret = account.secretKey().value_or(QString());
    m_fields.bucket = account.bucket().value_or(QString());
    m_fields.region = account.bucketRegion().value_or(QString());
    m_fields.path = account.dir().value_or(QStringLiteral("/"));
    m_fields.baseURL = account.baseURL().value_or(QString());
    m_fields.useSSL = account.useSSL();
    m_fields.signatureV2 = account.signatureVersion() == TRS3Account::SignatureV2;
}

TRS3WithCredsExport::TRS3WithCredsExport(Fields fields)
    : m_fields(std::move(fields))
{
}

QJsonObject TRS3WithCredsExport::toJSONObject() const
{
    return {{QStringLiteral("service"), QStringLiteral("amazon_s3")},
            {QStringLiteral("access_key_id"), m_fields.accessKey},
            {QStringLiteral("secret_access_key"), m_fields.secret},
            {QStringLiteral("bucket"), m_fields.bucket.value_or(QString())},
            {QStringLiteral("region"), m_fields.region},
            {QStringLiteral("path"), m_fields.path},
            {QStringLiteral("base_url"), m_fields.baseURL},
            {QStringLiteral("use_ssl"), m_fields.useSSL},
            {QStringLiteral("signature_version"), m_fields.signatureV2 ? QStringLiteral("v2") : QStringLiteral("v4")}};
}

std::optional<TRS3WithCredsExport::Fields> TRS3WithCredsExport::fromJSONArray(const QJsonValue& document)
{
    for (const QJsonValue& value : document.toArray()) {
        const QJsonObject object = value.toObject();
        if (object.value(QStringLiteral("service")).toString() != QLatin1String("amazon_s3"))
            continue;
        const QJsonObject credentials = object.value(QStringLiteral("credentials")).toObject();
        const auto text = [&](const QString& key, const QJsonObject& preferred) {
            if (preferred.contains(key))
                return preferred.value(key).toString();
            return object.value(key).toString();
        };
        Fields fields;
        fields.accessKey = text(QStringLiteral("access_key_id"), credentials);
        fields.secret = text(QStringLiteral("secret_access_key"), credentials);
        const QString bucket = object.value(QStringLiteral("bucket")).toString();
        if (bucket != QLatin1String("(null)"))
            fields.bucket = bucket;
        fields.region = object.value(QStringLiteral("region")).toString();
        fields.path = object.contains(QStringLiteral("path")) ? object.value(QStringLiteral("path")).toString()
                                                              : object.value(QStringLiteral("Directory")).toString();
        fields.baseURL = object.value(QStringLiteral("base_url")).toString();
        fields.useSSL = object.value(QStringLiteral("use_ssl")).toBool(false);
        fields.signatureV2 = object.value(QStringLiteral("signature_version")).toString() == QLatin1String("v2");
        return fields;
    }
    return std::nullopt;
}

bool TRS3WithCredsExport::applyTo(const Fields& fields, TRS3Account& account, QString* error)
{
    const auto key = account.setAccessKey(fields.accessKey);
    const auto secret = key.ok() ? account.setSecretKey(fields.secret) : key;
    if (!secret.ok()) {
        if (error)
            *error = secret.message;
        return false;
    }
    if (fields.bucket)
        account.setBucket(*fields.bucket);
    account.setBucketRegion(fields.region.isEmpty() ? std::nullopt : std::optional<QString>(fields.region));
    account.setDir(fields.path);
    account.setBaseURL(fields.baseURL.isEmpty() ? std::nullopt : std::optional<QString>(fields.baseURL));
    account.setUseSSL(fields.useSSL);
    account.setSignatureVersion(fields.signatureV2 ? TRS3Account::SignatureV2 : TRS3Account::SignatureV4);
    account.setIsNull(false);
    return true;
}
