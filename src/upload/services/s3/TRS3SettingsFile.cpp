#include "upload/services/s3/TRS3SettingsFile.h"

#include "foundation/TRCryptoFunctions.h"
#include "foundation/TRCryptoModule.h"
#include "foundation/TRError.h"
#include "foundation/TRSafeFile.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStringDecoder>
#include <QStringList>

namespace {

std::optional<QByteArray> cipher(bool encrypting, const QByteArray& key, const QByteArray& iv, const QByteArray& input)
{
    const TRCryptoFunctions* crypto = TRCryptoModule::functions();
    return crypto ? crypto->aes256Cbc(encrypting, key, iv, input) : std::nullopt;
}

QByteArray currentKey(const QString& password)
{
    return QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Sha256);
}

QByteArray legacyKey(const QString& password)
{
    QByteArray key = password.toUtf8().left(32);
    key.append(QByteArray(32 - key.size(), '\0'));
    return key;
}

bool isText(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    return !utf8.hasError() && !text.contains(QChar(0));
}

} // namespace

QByteArray TRS3SettingsFile::encrypt(const QByteArray& plaintext, const QString& password)
{
    const TRCryptoFunctions* crypto = TRCryptoModule::functions();
    const auto iv = crypto ? crypto->randomBytes(16) : std::nullopt;
    // Without a fresh vector or the cipher there is no file to write, not one that only looks
    // like one.
    const auto ciphertext = iv ? cipher(true, currentKey(password), *iv, plaintext) : std::nullopt;
    return ciphertext ? (*iv + *ciphertext).toBase64() : QByteArray();
}

std::optional<QByteArray> TRS3SettingsFile::decrypt(const QByteArray& fileText, const QString& password)
{
    const auto decoded = QByteArray::fromBase64Encoding(fileText.trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() < 32)
        return std::nullopt;
    return cipher(false, currentKey(password), decoded.decoded.left(16), decoded.decoded.mid(16));
}

std::optional<QString> TRS3SettingsFile::decryptLegacy(const QByteArray& fileText, const QString& password)
{
    const auto decoded = QByteArray::fromBase64Encoding(fileText.trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty())
        return std::nullopt;
    const auto plain = cipher(false, legacyKey(password), QByteArray(16, '\0'), decoded.decoded);
    if (!plain)
        return std::nullopt;
    return QString::fromUtf8(*plain);
}

QByteArray TRS3SettingsFile::encryptLegacy(const QString& plaintext, const QString& password)
{
    return cipher(true, legacyKey(password), QByteArray(16, '\0'), plaintext.toUtf8())
        .value_or(QByteArray())
        .toBase64();
}

bool TRS3SettingsFile::write(const TRS3WithCredsExport& account, const QString& path, const QString& password,
                             QString* error)
{
    const QByteArray json = QJsonDocument(QJsonArray{account.toJSONObject()}).toJson(QJsonDocument::Indented);
    const QByteArray encrypted = encrypt(json, password);
    if (encrypted.isEmpty()) {
        if (error)
            *error = TRCryptoModule::failure();
        return false;
    }
    TRError failure;
    // The file holds the secret key: only its owner may read it.
    if (!TRSafeFile::writeReplacing(path, encrypted, &failure, 0600)) {
        if (error)
            *error = failure.description;
        return false;
    }
    return true;
}

TRS3SettingsFile::Loaded TRS3SettingsFile::read(const QString& path, const QString& password)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {Status::Unreadable, std::nullopt, file.errorString()};
    // The user may pick any file: one far beyond a settings file's size is not read into memory.
    if (file.size() > maximumFileSize)
        return {Status::Unreadable, std::nullopt,
                QStringLiteral("%1 is %2 bytes, too large for an S3 settings file").arg(path).arg(file.size())};
    return readText(file.read(maximumFileSize), password);
}

TRS3SettingsFile::Loaded TRS3SettingsFile::readText(const QByteArray& fileText, const QString& password)
{
    // Without the cipher every password would read as a wrong one.
    QString unavailable;
    if (!TRCryptoModule::functions(&unavailable))
        return {Status::Unreadable, std::nullopt, unavailable};
    if (const auto legacy = decryptLegacy(fileText, password)) {
        const QStringList fields = legacy->trimmed().split(QStringLiteral("::"));
        if (fields.size() == 10) {
            if (fields[8] != legacyMarker)
                return {Status::WrongPassword, std::nullopt, {}};
            TRS3WithCredsExport::Fields account;
            account.accessKey = fields[0];
            account.secret = fields[1];
            account.signatureV2 = fields[2].toInt() == 0;
            account.useSSL = fields[3] == QLatin1String("YES");
            account.region = fields[4];
            if (fields[5] != QLatin1String("(null)") && fields[5] != QLatin1String("<null>"))
                account.bucket = fields[5];
            account.path = fields[6];
            account.baseURL = fields[7];
            return {Status::Loaded, account, {}};
        }
    }
    const auto plain = decrypt(fileText, password);
    // About one wrong password in 256 still ends in a well-formed last block; what it yields is
    // no text, where a file of ours always holds text.
    if (!plain || !isText(*plain))
        return {Status::WrongPassword, std::nullopt, {}};
    QJsonParseError parse;
    const QJsonDocument document = QJsonDocument::fromJson(*plain, &parse);
    if (parse.error != QJsonParseError::NoError)
        return {Status::Unreadable, std::nullopt, parse.errorString()};
    const auto account = TRS3WithCredsExport::fromJSONArray(document.array());
    if (!account)
        return {Status::NoAccount, std::nullopt, {}};
    return {Status::Loaded, account, {}};
}
