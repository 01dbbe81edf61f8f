#include "foundation/DataHelpers.h"

#include "foundation/TRCryptoFunctions.h"
#include "foundation/TRCryptoModule.h"

#include <QFile>
#include <QIODevice>

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <memory>

namespace TRData {

using Digest = TRCryptoFunctions::Digest;

namespace dataDetail {

constexpr qint64 streamChunk = 4096;

// The bytes OpenSSL gave, or empty when it gave none (no digest is empty).
QByteArray digest(Digest kind, const QByteArray& data)
{
    const TRCryptoFunctions* crypto = TRCryptoModule::functions();
    return crypto ? crypto->digest(kind, data).value_or(QByteArray()) : QByteArray();
}

std::optional<QByteArray> digestOfStream(Digest kind, QIODevice& stream)
{
    if (!stream.isOpen() && !stream.open(QIODevice::ReadOnly))
        return std::nullopt;
    if (!stream.isReadable())
        return std::nullopt;
    const TRCryptoFunctions* crypto = TRCryptoModule::functions();
    if (!crypto)
        return std::nullopt;
    std::unique_ptr<TRDigestState, void (*)(TRDigestState*)> state(crypto->digestBegin(kind), crypto->digestFree);
    if (!state)
        return std::nullopt;
    char buffer[streamChunk];
    for (;;) {
        const qint64 got = stream.read(buffer, streamChunk);
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            break;
        if (!crypto->digestUpdate(state.get(), buffer, static_cast<qsizetype>(got)))
            return std::nullopt;
    }
    return crypto->digestFinish(state.get());
}

std::optional<QByteArray> digestOfFile(Digest kind, const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return digestOfStream(kind, file);
}

QByteArray hmac(Digest kind, const QByteArray& data, const QByteArray& key)
{
    const TRCryptoFunctions* crypto = TRCryptoModule::functions();
    return crypto ? crypto->hmac(kind, data, key).value_or(QByteArray()) : QByteArray();
}

int hexDigitValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

// zlib takes at most UINT_MAX bytes per call.
uInt zlibChunk(qsizetype remaining)
{
    return static_cast<uInt>(std::min<qsizetype>(remaining, UINT_MAX));
}

} // namespace dataDetail

QByteArray md5(const QByteArray& data)
{
    return dataDetail::digest(Digest::MD5, data);
}
QByteArray sha1(const QByteArray& data)
{
    return dataDetail::digest(Digest::SHA1, data);
}
QByteArray sha256(const QByteArray& data)
{
    return dataDetail::digest(Digest::SHA256, data);
}

std::optional<QByteArray> md5FromStream(QIODevice& stream)
{
    return dataDetail::digestOfStream(Digest::MD5, stream);
}
std::optional<QByteArray> sha1FromStream(QIODevice& stream)
{
    return dataDetail::digestOfStream(Digest::SHA1, stream);
}
std::optional<QByteArray> sha256FromStream(QIODevice& stream)
{
    return dataDetail::digestOfStream(Digest::SHA256, stream);
}

std::optional<QByteArray> md5FromFile(const QString& path)
{
    return dataDetail::digestOfFile(Digest::MD5, path);
}
std::optional<QByteArray> sha1FromFile(const QString& path)
{
    return dataDetail::digestOfFile(Digest::SHA1, path);
}
std::optional<QByteArray> sha256FromFile(const QString& path)
{
    return dataDetail::digestOfFile(Digest::SHA256, path);
}

QString sha256Hex(const QString& text)
{
    return hex(sha256(text.toUtf8()));
}

QByteArray hmacSha1(const QByteArray& data, const QByteArray& key)
{
    return dataDetail::hmac(Digest::SHA1, data, key);
}
QByteArray hmacSha256(const QByteArray& data, const QByteArray& key)
{
    return dataDetail::hmac(Digest::SHA256, data, key);
}
QString hmacSha1Base64String(const QByteArray& data, const QByteArray& key)
{
    return base64(hmacSha1(data, key));
}
QString hmacSha256Base64String(const QByteArray& data, const QByteArray& key)
{
    return base64(hmacSha256(data, key));
}
QString hmacSha1HexString(const QByteArray& data, const QByteArray& key)
{
    return hex(hmacSha1(data, key));
}
QString hmacSha256HexString(const QByteArray& data, const QByteArray& key)
{
    return hex(hmacSha256(data, key));
}

QString hex(const QByteArray& data)
{
    return QString::fromLatin1(data.toHex());
}
QString lowercaseHexDigits(const QByteArray& data)
{
    return hex(data);
}
QString hashString(const QByteArray& data)
{
    return hex(data);
}
QString hexPrintable(const QByteArray& data)
{
    // toHex puts the separator only between bytes; every byte is followed by one here.
    return data.isEmpty() ? QString() : QString::fromLatin1(data.toHex(' ') + ' ');
}

std::optional<QByteArray> dataWithHexDigits(const QString& text)
{
    if (text.isNull() || text.size() % 2 != 0)
        return std::nullopt;
    QByteArray result;
    result.reserve(text.size() / 2);
    for (qsizetype i = 0; i < text.size(); i += 2) {
        const int high = dataDetail::hexDigitValue(text.at(i));
        const int low = dataDetail::hexDigitValue(text.at(i + 1));
        int value = 0;
        if (high >= 0)
            value = low >= 0 ? high * 16 + low : high;
        result.append(static_cast<char>(value));
    }
    return result;
}

QString base64(const QByteArray& data)
{
    return QString::fromLatin1(data.toBase64());
}

QString enbase64EncodingWithLineLength(const QByteArray& data, std::uint32_t lineLength)
{
    const QByteArray encoded = data.toBase64();
    if (lineLength == 0)
        return QString::fromLatin1(encoded);
    QByteArray result;
    result.reserve(encoded.size() + encoded.size() / qMax<qsizetype>(lineLength, 4) + 1);
    std::uint64_t lineUsed = 0;
    for (qsizetype i = 0; i < encoded.size(); i += 4) {
        const qsizetype group = std::min<qsizetype>(4, encoded.size() - i);
        result.append(encoded.constData() + i, group);
        lineUsed += static_cast<std::uint64_t>(group);
        if (lineUsed >= lineLength) {
            result.append('\n');
            lineUsed = 0;
        }
    }
    return QString::fromLatin1(result);
}

QString enbase64(const QByteArray& data)
{
    return enbase64EncodingWithLineLength(data, 0);
}

std::optional<QByteArray> zlibDeflate(const QByteArray& data)
{
    if (data.isEmpty())
        return data;
    z_stream stream{};
    if (deflateInit(&stream, Z_DEFAULT_COMPRESSION) != Z_OK)
        return std::nullopt;
    QByteArray result;
    const auto* input = reinterpret_cast<const Bytef*>(data.constData());
    qsizetype consumed = 0;
    int status = Z_OK;
    do {
        if (stream.avail_in == 0 && consumed < data.size()) {
            stream.next_in = const_cast<Bytef*>(input + consumed);
            stream.avail_in = dataDetail::zlibChunk(data.size() - consumed);
            consumed += stream.avail_in;
        }
        const int flush = consumed < data.size() ? Z_NO_FLUSH : Z_FINISH;
        char buffer[16384];
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof buffer;
        status = deflate(&stream, flush);
        if (status == Z_STREAM_ERROR) {
            deflateEnd(&stream);
            return std::nullopt;
        }
        result.append(buffer, static_cast<qsizetype>(sizeof buffer - stream.avail_out));
    } while (status != Z_STREAM_END);
    deflateEnd(&stream);
    return result;
}

std::optional<QByteArray> zlibInflate(const QByteArray& data)
{
    if (data.isEmpty())
        return data;
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return std::nullopt;
    QByteArray result;
    const auto* input = reinterpret_cast<const Bytef*>(data.constData());
    qsizetype consumed = 0;
    for (;;) {
        if (stream.avail_in == 0 && consumed < data.size()) {
            stream.next_in = const_cast<Bytef*>(input + consumed);
            stream.avail_in = dataDetail::zlibChunk(data.size() - consumed);
            consumed += stream.avail_in;
        }
        char buffer[16384];
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof buffer;
        const int status = inflate(&stream, Z_NO_FLUSH);
        result.append(buffer, static_cast<qsizetype>(sizeof buffer - stream.avail_out));
        if (status == Z_STREAM_END)
            break;
        // Z_BUF_ERROR with all input used means the stream stops short of its end.
        const bool inputLeft = stream.avail_in > 0 || consumed < data.size();
        if (status != Z_OK && !(status == Z_BUF_ERROR && inputLeft)) {
            inflateEnd(&stream);
            return std::nullopt;
        }
        if (status == Z_OK && !inputLeft && stream.avail_out > 0) {
            // Everything read, output not full, yet no end of stream: truncated.
            inflateEnd(&stream);
            return std::nullopt;
        }
    }
    inflateEnd(&stream);
    return result;
}

} // namespace TRData
