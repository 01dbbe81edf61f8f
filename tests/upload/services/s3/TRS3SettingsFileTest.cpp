// The S3 settings file: its cipher and layout, a round trip into a fresh settings tree, and
// the older form.
#include "upload/services/s3/TRS3SettingsFile.h"

#include "support/QtPrinters.h"
#include "upload/UploadTestKit.h"
#include "upload/services/s3/TRS3WithCredsExport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace tavrilen::test {

namespace {

void fill(TRS3Account& account)
{
    account.setAccessKey(QStringLiteral("AKIAEXPORTEXAMPLE"));
    account.setSecretKey(QStringLiteral("export/secret+key=="));
    account.setBucket(QStringLiteral("my-bucket"));
    account.setBucketRegion(QStringLiteral("eu-west-2"));
    account.setDir(QStringLiteral("/shots/2024"));
    account.setBaseURL(QStringLiteral("https://cdn.example.com/shots"));
    account.setUseSSL(false);
    account.setSignatureVersion(TRS3Account::SignatureV2);
    account.setIsNull(false);
}

TEST(TRS3SettingsFile, ARoundTripFillsAFreshSettingsTreeAndTheLiveAccountStaysAsItWas)
{
    QString path;
    QByteArray settingsBefore;
    {
        UploadTestKit kit;
        auto account = kit.settings->accounts()->s3();
        fill(*account);
        kit.settings->flushSettings();
        QFile settingsFile(kit.settings->settingsDir() + QStringLiteral("/settings.json"));
        ASSERT_TRUE(settingsFile.open(QIODevice::ReadOnly));
        settingsBefore = settingsFile.readAll();
        settingsFile.close();

        path = QDir::tempPath() + QStringLiteral("/s3-roundtrip-%1.tavrilen").arg(QCoreApplication::applicationPid());
        QString error;
        ASSERT_TRUE(TRS3SettingsFile::write(TRS3WithCredsExport(*account), path, QStringLiteral("pass word!"), &error))
            << error.toStdString();
        EXPECT_EQ(QFile(path).permissions() & 0x0077, 0) << "others may read the file";

        // The export built its own copy: the account and what it stores are unchanged.
        EXPECT_EQ(account->accessKey(), QStringLiteral("AKIAEXPORTEXAMPLE"));
        EXPECT_EQ(account->secretKey(), QStringLiteral("export/secret+key=="));
        kit.settings->flushSettings();
        ASSERT_TRUE(settingsFile.open(QIODevice::ReadOnly));
        const QByteArray settingsAfter = settingsFile.readAll();
        EXPECT_EQ(settingsAfter, settingsBefore);
        EXPECT_FALSE(settingsAfter.contains("secret_access_key"));
        EXPECT_FALSE(settingsAfter.contains("export/secret+key=="));
    }
    UploadTestKit fresh;
    const auto loaded = TRS3SettingsFile::read(path, QStringLiteral("pass word!"));
    QFile::remove(path);
    ASSERT_EQ(loaded.status, TRS3SettingsFile::Status::Loaded);
    auto account = fresh.settings->accounts()->s3();
    ASSERT_TRUE(TRS3WithCredsExport::applyTo(*loaded.fields, *account, nullptr));
    EXPECT_EQ(account->accessKey(), QStringLiteral("AKIAEXPORTEXAMPLE"));
    EXPECT_EQ(account->secretKey(), QStringLiteral("export/secret+key=="));
    EXPECT_EQ(account->bucket(), QStringLiteral("my-bucket"));
    EXPECT_EQ(account->bucketRegion(), QStringLiteral("eu-west-2"));
    EXPECT_EQ(account->dir(), QStringLiteral("/shots/2024"));
    EXPECT_EQ(account->baseURL(), QStringLiteral("https://cdn.example.com/shots"));
    EXPECT_FALSE(account->useSSL());
    EXPECT_EQ(account->signatureVersion(), TRS3Account::SignatureV2);
    EXPECT_FALSE(account->isNull());
}

TEST(TRS3SettingsFile, TheFileIsAFreshVectorAndWholeBlocksOfTheCipher)
{
    TRS3WithCredsExport::Fields fields;
    fields.accessKey = "a";
    const QJsonObject object = TRS3WithCredsExport(fields).toJSONObject();
    const QByteArray plain = QJsonDocument(QJsonArray{object}).toJson();
    const QByteArray first = TRS3SettingsFile::encrypt(plain, "pw");
    const QByteArray second = TRS3SettingsFile::encrypt(plain, "pw");
    const QByteArray a = QByteArray::fromBase64(first);
    const QByteArray b = QByteArray::fromBase64(second);
    EXPECT_EQ((a.size() - 16) % 16, 0);
    EXPECT_GT(a.size(), plain.size() + 16 - 1);
    EXPECT_NE(a.left(16), b.left(16));
    EXPECT_EQ(TRS3SettingsFile::decrypt(first, "pw"), plain);
    EXPECT_FALSE(first.contains('\n'));
    EXPECT_EQ(object.value("signature_version"), "v4");
    EXPECT_EQ(TRS3SettingsFile::readText(first, "not it").status, TRS3SettingsFile::Status::WrongPassword);
    EXPECT_EQ(TRS3SettingsFile::readText("%%% not base64", "pw").status, TRS3SettingsFile::Status::WrongPassword);
}

TEST(TRS3SettingsFile, EveryWrongPasswordIsToldAsOne)
{
    // Some wrong passwords end in a well-formed last block by chance (about one in 256): they
    // must still read as a wrong password, not as a broken file.
    const QByteArray file = TRS3SettingsFile::encrypt(QByteArray("[{\"accessKey\": \"AKIA\"}]"), "right");
    int broken = 0;
    for (int i = 0; i < 3000; ++i)
        broken += TRS3SettingsFile::readText(file, QStringLiteral("wrong %1").arg(i)).status
                  != TRS3SettingsFile::Status::WrongPassword;
    EXPECT_EQ(broken, 0);
}

TEST(TRS3SettingsFile, OtherFormsOfTheJsonAreRead)
{
    const auto read = [](const QJsonArray& array) {
        return TRS3SettingsFile::readText(TRS3SettingsFile::encrypt(QJsonDocument(array).toJson(), "pw"), "pw");
    };
    const auto nested = read(
        {QJsonObject{{"service", "dropbox"}},
         QJsonObject{{"service", "amazon_s3"},
                     {"credentials", QJsonObject{{"access_key_id", "inner"}, {"secret_access_key", "inner secret"}}},
                     {"access_key_id", "outer"},
                     {"Directory", "/from/directory"},
                     {"bucket", "(null)"}}});
    ASSERT_EQ(nested.status, TRS3SettingsFile::Status::Loaded);
    EXPECT_EQ(nested.fields->accessKey, "inner");
    EXPECT_EQ(nested.fields->secret, "inner secret");
    EXPECT_EQ(nested.fields->path, "/from/directory");
    EXPECT_FALSE(nested.fields->bucket);
    EXPECT_FALSE(nested.fields->signatureV2) << "no signature version reads as version 4";
    EXPECT_EQ(read({QJsonObject{{"service", "dropbox"}}}).status, TRS3SettingsFile::Status::NoAccount);
    EXPECT_EQ(TRS3SettingsFile::readText(TRS3SettingsFile::encrypt("not json", "pw"), "pw").status,
              TRS3SettingsFile::Status::Unreadable);
}

TEST(TRS3SettingsFile, TheOlderFormIsReadAndItsMarkerChecked)
{
    const QString record
        = QStringLiteral("AKIAOLD::old secret::0::YES::eu-west-1::old-bucket::/old::https://old.example"
                         "::%1::unused\n")
              .arg(TRS3SettingsFile::legacyMarker);
    const auto loaded = TRS3SettingsFile::readText(TRS3SettingsFile::encryptLegacy(record, "legacy"), "legacy");
    ASSERT_EQ(loaded.status, TRS3SettingsFile::Status::Loaded);
    EXPECT_EQ(loaded.fields->accessKey, "AKIAOLD");
    EXPECT_EQ(loaded.fields->secret, "old secret");
    EXPECT_TRUE(loaded.fields->signatureV2);
    EXPECT_TRUE(loaded.fields->useSSL);
    EXPECT_EQ(loaded.fields->region, "eu-west-1");
    EXPECT_EQ(loaded.fields->bucket, QStringLiteral("old-bucket"));
    EXPECT_EQ(loaded.fields->path, "/old");
    EXPECT_EQ(loaded.fields->baseURL, "https://old.example");

    QString unmarked = record;
    unmarked.replace(TRS3SettingsFile::legacyMarker, QStringLiteral("something else here"));
    EXPECT_EQ(TRS3SettingsFile::readText(TRS3SettingsFile::encryptLegacy(unmarked, "legacy"), "legacy").status,
              TRS3SettingsFile::Status::WrongPassword);
    EXPECT_EQ(TRS3SettingsFile::legacyMarker.size(), 19);
}

TEST(TRS3SettingsFile, AFileFarLargerThanASettingsFileIsRefusedUnread)
{
    const QString path
        = QDir::tempPath() + QStringLiteral("/s3-large-%1.tavrilen").arg(QCoreApplication::applicationPid());
    const QJsonArray array{QJsonObject{{"service", "amazon_s3"}, {"access_key_id", "AKIALARGE"}}};
    const QByteArray file = TRS3SettingsFile::encrypt(QJsonDocument(array).toJson(), "pw");
    const struct {
        qint64 size;
        TRS3SettingsFile::Status status;
    } cases[] = {
        // Trailing white space is read past, up to the limit.
        {TRS3SettingsFile::maximumFileSize, TRS3SettingsFile::Status::Loaded},
        {TRS3SettingsFile::maximumFileSize + 1, TRS3SettingsFile::Status::Unreadable},
        {qint64(4) << 30, TRS3SettingsFile::Status::Unreadable},
    };
    for (const auto& c : cases) {
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(
            out.write(file
                      + QByteArray(std::min<qint64>(c.size, TRS3SettingsFile::maximumFileSize + 1) - file.size(), ' ')),
            std::min<qint64>(c.size, TRS3SettingsFile::maximumFileSize + 1));
        // Beyond that, a sparse file: nothing of it is written to disk.
        ASSERT_TRUE(out.resize(c.size));
        out.close();
        const auto loaded = TRS3SettingsFile::read(path, "pw");
        EXPECT_EQ(loaded.status, c.status) << c.size;
        if (c.status == TRS3SettingsFile::Status::Unreadable)
            EXPECT_TRUE(loaded.error.contains("too large")) << loaded.error.toStdString();
        else
            EXPECT_EQ(loaded.fields->accessKey, "AKIALARGE");
    }
    QFile::remove(path);
}

} // namespace

} // namespace tavrilen::test
