#include "upload/services/s3/TRS3SettingsFile.h"

#include "foundation/TRError.h"
#include "foundation/TRSafeFile.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStringDecoder>
#include <QStringList>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>

namespace {

std::optional<QByteArray> cipher(bool encrypting, const QByteArray& key, const QByteArray& iv, const QByteArray& input)
{
    std::unique_ptr<EVP_CIPHER_CTX, void (*)(EVP_CIPHER_CTX*)> context(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    if (!context || key.size() != 32 || iv.size() != 16)
        return std::nullopt;
    const auto* key8 = reinterpret_cast<const unsigned char*>(key.constData());
    const auto* iv8 = reinterpret_cast<const unsigned char*>(iv.constData());
    if (EVP_CipherInit_ex(context.get(), EVP_aes_256_cbc(), nullptr, key8, iv8, encrypting ? 1 : 0) != 1)
        return std::nullopt;
    QByteArray output(input.size() + 32, Qt::Uninitialized);
    int written = 0;
    int last = 0;
    auto* out8 = reinterpret_cast<unsigned char*>(output.data());
    if (EVP_CipherUpdate(context.get(), out8, &written, reinterpret_cast<const unsigned char*>(input.constData()),
                         int(input.size()))
            != 1
        || EVP_CipherFinal_ex(context.get(), out8 + written, &last) != 1)
        return std::nullopt;
    output.resize(written + last);
    return output;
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
    QByteArray iv(16, Qt::Uninitialized);
    RAND_bytes(reinterpret_cast<unsigned char*>(iv.data()), 16);
    const auto ciphertext = cipher(true, currentKey(password), iv, plaintext);
    return (iv + ciphertext.value_or(QByteArray())).toBase64();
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
    TRError failure;
    // The file holds the secret key: only its owner may read it.
    if (!TRSafeFile::writeReplacing(path, encrypt(json, password), &failure, 0600)) {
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
