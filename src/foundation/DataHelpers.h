#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

class QIODevice;

// Operations on bytes: digests, HMACs, hexadecimal and Base64 text, zlib compression.
// Digests and HMACs come from OpenSSL through its module (TRCryptoModule, loaded with the first
// one; safe from any thread), compression from zlib. Results that can be absent ("nothing") are
// std::optional; an empty QByteArray inside one is a real, empty result. A digest or HMAC that
// could not be computed (the module is missing, or OpenSSL refused) is empty or nothing, never
// a stand-in: TRCryptoModule::failure() says why.
namespace TRData {

// The 16-, 20- or 32-byte digest of the bytes; empty when it cannot be computed.
QByteArray md5(const QByteArray& data);
QByteArray sha1(const QByteArray& data);
QByteArray sha256(const QByteArray& data);

// The digest of everything a device yields, read 4,096 bytes at a time until a read gives
// nothing more. A device that is not open is opened for reading. Nothing when it cannot be
// opened, a read fails (a digest of part of the bytes would pass for the whole) or the digest
// cannot be computed.
std::optional<QByteArray> md5FromStream(QIODevice& stream);
std::optional<QByteArray> sha1FromStream(QIODevice& stream);
std::optional<QByteArray> sha256FromStream(QIODevice& stream);

// The digest of a file's contents, streamed; nothing when the file cannot be opened or read,
// or the digest cannot be computed.
std::optional<QByteArray> md5FromFile(const QString& path);
std::optional<QByteArray> sha1FromFile(const QString& path);
std::optional<QByteArray> sha256FromFile(const QString& path);

// The SHA-256 of a text as 64 lower-case hexadecimal digits. Meant for ASCII text; any other
// text is hashed as UTF-8 (the same bytes for ASCII). Empty when the digest cannot be computed.
QString sha256Hex(const QString& text);

// HMAC (RFC 2104) of the bytes under the key: 20 bytes for SHA-1, 32 for SHA-256; empty (and
// so the texts empty) when it cannot be computed.
QByteArray hmacSha1(const QByteArray& data, const QByteArray& key);
QByteArray hmacSha256(const QByteArray& data, const QByteArray& key);
QString hmacSha1Base64String(const QByteArray& data, const QByteArray& key);
QString hmacSha256Base64String(const QByteArray& data, const QByteArray& key);
QString hmacSha1HexString(const QByteArray& data, const QByteArray& key);
QString hmacSha256HexString(const QByteArray& data, const QByteArray& key);

// Two lower-case hexadecimal digits per byte, nothing between.
QString hex(const QByteArray& data);
QString lowercaseHexDigits(const QByteArray& data);
QString hashString(const QByteArray& data);
// Two lower-case hexadecimal digits per byte, each followed by a space ("01 ab ").
QString hexPrintable(const QByteArray& data);

// The bytes of a hexadecimal text, read two characters at a time. Nothing for a null text or
// one of odd length; an empty text gives empty bytes. A pair that is not wholly hexadecimal
// gives the value of its leading hexadecimal digit ("az" -> 0x0A), or 0 when it has none.
std::optional<QByteArray> dataWithHexDigits(const QString& text);

// Base64 (RFC 4648, standard alphabet, "=" padding) without line breaks.
QString base64(const QByteArray& data);
// Base64 with a line feed after each group of four characters that brings the current line
// to lineLength or beyond (also after the last group); 0 means one unbroken line.
QString enbase64EncodingWithLineLength(const QByteArray& data, std::uint32_t lineLength);
QString enbase64(const QByteArray& data);

// The bytes as a zlib stream (RFC 1950) at the default level. Empty data stays empty;
// nothing when the compressor cannot start.
std::optional<QByteArray> zlibDeflate(const QByteArray& data);
// The bytes of a zlib stream, decompressed. Empty data stays empty; nothing for a stream that
// is corrupt or does not end properly (a truncated one). Bytes after the end of the stream
// are ignored.
std::optional<QByteArray> zlibInflate(const QByteArray& data);

} // namespace TRData
