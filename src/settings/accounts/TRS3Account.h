#pragma once

#include "settings/TRBooleanSettingItem.h"
#include "settings/TRComplexSettingItem.h"
#include "settings/TREnumSettingItem.h"
#include "settings/TRSecureSettingItem.h"
#include "settings/TRStringSettingItem.h"
#include "settings/accounts/TRAccountProtocol.h"

// The Amazon S3 account: the access key id with its secret key in the keyring (service
// "Tavrilen+AWS S3"), bucket, region, folder, base URL, signing version and SSL. Every save
// also copies the non-secret fields to the user defaults ("AK", "BR", "BN", "PS", "BU", "SV",
// "US", and "AWSSAVED" once both keys are set).
class TRS3Account : public TRComplexSettingItem, public TRAccountProtocol {
public:
    // Signing versions of "SIgnature version".
    enum Signature : std::uint8_t { SignatureV2 = 1, SignatureV4 = 2 };

    // `defaultsFile` is the user-defaults file that receives the copy (none: no copy).
    TRS3Account(const QString& key, TRKeychain* keychain, const QString& defaultsFile);

    std::optional<QString> accessKey() const { return m_credentials->userName(); }
    TRKeychain::Result setAccessKey(const std::optional<QString>& key);
    // None while no credentials are held.
    std::optional<QString> secretKey() const;
    TRKeychain::Result setSecretKey(const std::optional<QString>& secret);
    std::optional<QString> baseURL() const { return m_baseURL->value(); }
    void setBaseURL(const std::optional<QString>& url) { m_baseURL->setValue(url); }
    std::optional<QString> bucket() const { return m_bucket->value(); }
    void setBucket(const std::optional<QString>& bucket) { m_bucket->setValue(bucket); }
    std::uint8_t signatureVersion() const { return m_signatureVersion->value(); }
    void setSignatureVersion(std::uint8_t version) { m_signatureVersion->setValue(version); }
    std::optional<QString> bucketRegion() const { return m_bucketRegion->value(); }
    void setBucketRegion(const std::optional<QString>& region) { m_bucketRegion->setValue(region); }
    bool useSSL() const { return m_useSSL->value(); }
    void setUseSSL(bool on) { m_useSSL->setValue(on); }
    std::optional<QString> dir() const { return m_dir->value(); }
    void setDir(const std::optional<QString>& dir) { m_dir->setValue(dir); }

    std::shared_ptr<TRSecureSettingItem> credentials() const { return m_credentials; }
    // The children, credentials first and the signing version fourth.
    Items getitems() const { return items(); }

    // Keeps signing version, region, SSL and folder.
    TRKeychain::Result clearAccount() override;
    void registerService(TRUploadServiceRegistry& services) override;
    bool answersLegacyRestore() const override { return true; }
    // "S3 Credentials::<id> <bucket> <unused> <base-url>".
    std::optional<TRError> legacyRestoreFromString(const QString& line) override;

    // Copies the non-secret fields to the user defaults.
    void mirrorToUserDefaults() const;

    std::optional<QJsonValue> toJSONObject() const override;

private:
    const QString m_defaultsFile;
    const std::shared_ptr<TRSecureSettingItem> m_credentials;
    const std::shared_ptr<TRStringSettingItem> m_baseURL;
    const std::shared_ptr<TRStringSettingItem> m_bucket;
    const std::shared_ptr<TREnumSettingItem> m_signatureVersion;
    const std::shared_ptr<TRStringSettingItem> m_bucketRegion;
    const std::shared_ptr<TRBooleanSettingItem> m_useSSL;
    const std::shared_ptr<TRStringSettingItem> m_dir;
};
