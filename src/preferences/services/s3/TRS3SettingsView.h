#pragma once

#include "preferences/TRServicePage.h"
#include "preferences/services/TRAccountPageParts.h"

#include <QUrl>
#include <QVariantMap>

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class S3BucketList;

// The Amazon S3 page: access key, secret (kept in the keyring only), signature version, SSL,
// the bucket's region, the bucket chosen from the account's list, folder and base address.
// Every end of editing, choice and click stores the account and writes the settings. "Test"
// lists the account's buckets with the typed keys and says whether they work and whether the
// chosen bucket is theirs; Load and Save read and write the password-protected settings file;
// Clear forgets the keys.
class TRS3SettingsView : public TRServicePage {
public:
    // NotSigned: the request could not be signed (the cryptography library is missing) and did
    // not go out.
    enum class Outcome { Succeeded, BucketNotListed, WrongCredentials, Unreachable, NotSigned };

    TRS3SettingsView(TRAccountPageParts parts, QSize size, QWidget* parent = nullptr);
    ~TRS3SettingsView() override;

    void reloadCredentials() override;
    void flushCredentials() override;
    void reloadBuckets();
    void testConnection();
    void clearAction();

    QLineEdit* accessKeyField() const { return m_accessKey; }
    QLineEdit* secretKeyField() const { return m_secretKey; }
    QComboBox* signatureVersionSelector() const { return m_signature; }
    QCheckBox* useSSLCheck() const { return m_useSSL; }
    QLabel* bucketRegionField() const { return m_region; }
    QComboBox* bucketSelector() const { return m_bucket; }
    QLineEdit* pathField() const { return m_path; }
    QLineEdit* baseURLField() const { return m_baseURL; }
    QPushButton* testConnectionButton() const { return m_test; }
    QPushButton* clearButton() const { return m_clear; }
    QLabel* warningLabel() const { return m_warning; }
    // "Need help?" and the article it opens.
    QLabel* helpLink() const { return m_help; }
    QUrl helpArticle() const;
    QString lastResult() const { return m_lastResult; }

    // The field rules: the characters a key field keeps while typing, and the path with its "/".
    static QString allowedCharacters(const QString& text);
    static QString pathWhileTyping(const QString& text);
    static QString message(Outcome outcome, const QString& bucket, bool russian);

protected:
    void changeEvent(QEvent* event) override;

private:
    void updateHelpLink();

    void storeAccount();
    void showMessage(Outcome outcome);
    void fillBuckets(const QList<QVariantMap>& buckets);
    QLineEdit* addField(int row, const QString& label);
    void keyFieldEdited(QLineEdit* field);

    TRAccountPageParts m_parts;
    QLineEdit* m_accessKey;
    QLineEdit* m_secretKey;
    QComboBox* m_signature;
    QCheckBox* m_useSSL;
    QLabel* m_region;
    QComboBox* m_bucket;
    QPushButton* m_refresh;
    QLineEdit* m_path;
    QLineEdit* m_baseURL;
    QPushButton* m_test;
    QPushButton* m_load;
    QPushButton* m_save;
    QPushButton* m_clear;
    QLabel* m_warning;
    QLabel* m_help = nullptr;
    QTimer* m_fadeTimer;
    QTimer* m_warningTimer;
    std::shared_ptr<S3BucketList> m_handler;
    QString m_lastResult;
    std::uint64_t m_updateObserver = 0;
    bool m_filling = false;
};
