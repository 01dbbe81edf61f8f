#include "settings/accounts/TRS3Account.h"

#include "foundation/TRUserDefaults.h"
#include "settings/TRLegacyValues.h"
#include "settings/TRUploadServiceRegistry.h"
#include "settings/accounts/TRAccountFields.h"

TRS3Account::TRS3Account(const QString& key, TRKeychain* keychain, const QString& defaultsFile)
    : TRComplexSettingItem(key)
    , m_defaultsFile(defaultsFile)
    , m_credentials(std::make_shared<TRSecureSettingItem>(QStringLiteral("Credentials"),
                                                          QStringLiteral("Tavrilen+AWS S3"), keychain))
    , m_baseURL(std::make_shared<TRStringSettingItem>(QStringLiteral("Base URL")))
    , m_bucket(std::make_shared<TRStringSettingItem>(QStringLiteral("Bucket Name")))
    , m_signatureVersion(std::make_shared<TREnumSettingItem>(QStringLiteral("SIgnature version"), SignatureV4,
                                                             SignatureV2, SignatureV4))
    , m_bucketRegion(std::make_shared<TRStringSettingItem>(QStringLiteral("Bucket region")))
    , m_useSSL(std::make_shared<TRBooleanSettingItem>(QStringLiteral("Use SSL"), true))
    , m_dir(std::make_shared<TRStringSettingItem>(QStringLiteral("Directory"), QStringLiteral("/")))
{
    setItems({m_credentials, m_baseURL, m_bucket, m_signatureVersion, m_bucketRegion, m_useSSL, m_dir});
}

TRKeychain::Result TRS3Account::setAccessKey(const std::optional<QString>& key)
{
    return TRAccountFields::setUser(*m_credentials, key);
}

std::optional<QString> TRS3Account::secretKey() const
{
    return m_credentials->isNull() ? std::nullopt : m_credentials->password();
}

TRKeychain::Result TRS3Account::setSecretKey(const std::optional<QString>& secret)
{
    return TRAccountFields::setSecret(*m_credentials, secret);
}

TRKeychain::Result TRS3Account::clearAccount()
{
    const auto cleared = m_credentials->clearCredentials();
    if (!cleared.ok())
        return cleared;
    m_bucket->setValue(std::nullopt);
    m_baseURL->setValue(std::nullopt);
    setIsNull(true);
    return cleared;
}

std::optional<TRError> TRS3Account::legacyRestoreFromString(const QString& line)
{
    const QStringList fields = TRLegacyValues::fields(line, QStringLiteral(" "));
    if (fields.value(0).isEmpty())
        return wrongHostError();
    if (fields.size() > 1)
        m_bucket->setValue(fields.at(1));
    if (fields.size() > 3)
        m_baseURL->setValue(fields.at(3));
    setIsNull(false);
    return std::nullopt;
}

void TRS3Account::mirrorToUserDefaults() const
{
    if (m_defaultsFile.isEmpty())
        return;
    TRUserDefaults defaults(m_defaultsFile);
    auto copy = [&](const QString& key, const std::optional<QString>& value) {
        if (value && !value->isEmpty())
            defaults.setValue(key, *value);
    };
    const std::optional<QString> accessKeyId = accessKey();
    copy(QStringLiteral("AK"), accessKeyId);
    copy(QStringLiteral("BR"), bucketRegion());
    copy(QStringLiteral("BN"), bucket());
    copy(QStringLiteral("PS"), dir());
    copy(QStringLiteral("BU"), baseURL());
    if (signatureVersion() == SignatureV2 || signatureVersion() == SignatureV4)
        defaults.setValue(QStringLiteral("SV"), int(signatureVersion()));
    defaults.setValue(QStringLiteral("US"), useSSL());
    if (!accessKeyId.value_or(QString()).isEmpty() && !secretKey().value_or(QString()).isEmpty())
        defaults.setValue(QStringLiteral("AWSSAVED"), QStringLiteral("1"));
    defaults.sync();
}

std::optional<QJsonValue> TRS3Account::toJSONObject() const
{
    if (!isNull())
        mirrorToUserDefaults();
    return TRComplexSettingItem::toJSONObject();
}

void TRS3Account::registerService(TRUploadServiceRegistry& services)
{
    services.registerService(u"s3", [this] { return !isNull(); });
}
