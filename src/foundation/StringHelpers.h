#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringConverter>
#include <QUrl>

#include <cstdint>
#include <functional>
#include <optional>

// Operations on text: digests of its UTF-8 bytes, percent-encoding, file-name clean-up, random
// identifiers, version comparison, query strings, URL joining and readable sizes.
// Where the byte operations of TRData share a name with a different result (a digest of text
// answers hexadecimal text, of bytes answers bytes), the text form carries the suffix "Hex".
namespace TRString {

// A new random UUID, 36 characters, upper case ("1B4E28BA-2FA1-11D2-883F-0016D3CCA427").
QString UUID();

// Digests of the UTF-8 bytes as lower-case hexadecimal text; empty when the digest cannot be
// computed (TRData).
QString md5Hex(const QString& text);
QString sha1Hex(const QString& text);
QString sha256Hex(const QString& text);

// HMACs of the UTF-8 bytes under the key: as bytes, Base64 text or lower-case hexadecimal text;
// empty when the HMAC cannot be computed.
QByteArray hmacSha1(const QString& text, const QByteArray& key);
QByteArray hmacSha256(const QString& text, const QByteArray& key);
QString hmacSha1Base64String(const QString& text, const QByteArray& key);
QString hmacSha256Base64String(const QString& text, const QByteArray& key);
QString hmacSha1HexString(const QString& text, const QByteArray& key);
QString hmacSha256HexString(const QString& text, const QByteArray& key);

// Base64 of the UTF-8 bytes; Base64 of bytes (no line breaks).
QString base64(const QString& text);
QString base64FromData(const QByteArray& data);

// Lower-case hexadecimal of the text's ASCII bytes; empty when the text is not pure ASCII.
QString hex(const QString& text);
// Two lower-case hexadecimal digits per byte, each followed by the divider.
QString hexFromData(const QByteArray& data);
QString hexFromData(const QByteArray& data, const QString& divider);

// Percent-encoding for query values and form bodies: the UTF-8 bytes, with ASCII letters,
// digits and "-._~" kept and every other byte written as "%XX" (upper case); "%" too.
QString urlEncoded(const QString& text);
// The same with another encoding for the bytes; nothing when the text has a character the
// encoding cannot hold.
std::optional<QString> urlEncodeUsingEncoding(const QString& text, QStringConverter::Encoding encoding);
// Escapes only what a URL cannot hold: everything but ASCII letters, digits and
// "-_.!~*'();/?:@&=+$," is percent-encoded as UTF-8 ("%" and "#" included).
QString miniURLEncode(const QString& text);

// A file name safe for the file system: without : / \ ? % * | " < >, cut to 229 UTF-16 units
// when longer than 230 (never inside a surrogate pair), spaces and tabs trimmed at both ends.
QString filenameSanitize(const QString& text);
// An ASCII-only file name: Cyrillic letters transliterated, the space made "_", every run of
// characters other than ASCII letters, digits, "_", "." and "-" removed, cut to 229 characters
// when longer than 230.
QString filenameTranslit(const QString& text);
// An upload title without what file systems and links stumble on: \ / : * " < > | ? ± ! @ $ #
// & % ^ ' removed, then every whole character (letter with its marks, emoji with its
// modifiers) kept only when it is a letter, digit, punctuation, space or tab; "Empty name"
// when nothing is left.
QString escapeString(const QString& title);

// Random text of the alphabet's characters from the system's secure random source (or the
// given source of 32-bit numbers), each character uniform.
QString randomTextOver(const QString& alphabet, int count);
QString randomTextOver(const QString& alphabet, int count, const std::function<std::uint32_t()>& source);

// Random text over "0-9a-zA-Z" from the system's secure random source. Each character is
// uniform: numbers that would favour some characters are drawn again, not reduced modulo 62.
QString randomStringOfLength(int count);
QString randomString(); // 16 characters
// The same over a given source of 32-bit numbers (tests, reproducible identifiers).
QString randomStringOfLength(int count, const std::function<std::uint32_t()>& source);

// True when the dotted version text is lower than the other: parts compared as integers (their
// leading digits, 0 when none; a missing part counts as 0), up to the first part that differs.
// "1.9" < "1.10"; "2.0" is not < "1.99"; "3.1.1" is not < "3.1".
bool isVersionLess(const QString& version, const QString& other);

// The pairs of a query text ("a=1&b=x%20y"): keys and values percent-decoded as UTF-8, "+"
// kept as "+"; a later pair replaces an earlier one with the same key. A value is everything
// after the first "=" (so Base64 padding survives); a pair without "=" has an empty value;
// empty pairs are skipped; a key or value whose escapes do not decode is kept as written.
QMap<QString, QString> getQueryParams(const QString& query);

// The text when it has at most length characters; else its first length - 1 characters and
// "…", or with fromEnd "…" and its last length - 1 characters. A length of 0 gives "".
QString reduceStringToLenght(const QString& text, int length, bool fromEnd);
// The text when not longer than length; else its first length - 1 characters and "…".
QString notLonger(const QString& text, int length);

// The text without any "http://", "https://", "sftp://" or "ftp://".
QString deleteWebProtocol(const QString& text);
// The host part of an address: deleteWebProtocol, then what comes before the first "/".
QString createDomenString(const QString& text);
// The base and the component joined with exactly one "/". An empty side gives the other.
QString stringByAppendingURLComponent(const QString& base, const QString& component);

// A size for people: "512.00bytes", "1.95KB", "1.00MB" … "PB", "Too much" beyond.
QString prettyVolume(std::uint64_t bytes);

// The URL's text with its query and fragment removed.
QString stringWithoutQuery(const QUrl& url);

} // namespace TRString
