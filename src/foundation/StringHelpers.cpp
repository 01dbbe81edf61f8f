/*
 * Turns text into digests, encoded forms, file names, random identifiers and readable sizes, and
 * picks apart versions, queries and addresses. Digest, HMAC and Base64 functions convert the text
 * to UTF-8 and hand the bytes to TRData, whose empty result on failure passes through. Functions
 * that shorten text count UTF-16 units without splitting a surrogate pair. The transliteration
 * table is built once and then only read.
 */
#include "foundation/StringHelpers.h"

#include "foundation/DataHelpers.h"

#include <QHash>
#include <QRandomGenerator>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTextBoundaryFinder>
#include <QUuid>

#include <iterator>
#include <limits>

namespace TRString {

namespace stringDetail {

const QChar ellipsis(0x2026);

bool isAsciiAlphanumeric(char16_t c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// The first count UTF-16 units, one fewer when the cut would split a surrogate pair.
QString headOf(const QString& text, qsizetype count)
{
    if (count <= 0)
        return {};
    // The size test keeps at() in range. For "a" followed by an emoji (three units), a count of 2
    // would end on the high surrogate, so only "a" is returned.
    if (count < text.size() && text.at(count - 1).isHighSurrogate())
        --count;
    return text.left(count);
}

// The last count UTF-16 units, one fewer when the cut would split a surrogate pair.
QString tailOf(const QString& text, qsizetype count)
{
    if (count <= 0)
        return {};
    // The first unit kept is at size - count; if it is a low surrogate, its partner lies before
    // the cut, so the start moves one unit on.
    if (count < text.size() && text.at(text.size() - count).isLowSurrogate())
        --count;
    return text.right(count);
}

QString percentEncode(const QByteArray& bytes, const QByteArray& keep)
{
    return QString::fromLatin1(bytes.toPercentEncoding(keep));
}

const QHash<QChar, QString>& translitTable()
{
    // Built on the first call; C++ makes concurrent first calls wait for that one initialisation.
    static const QHash<QChar, QString> table = [] {
        // Lower-case letter, its Latin text; the upper-case letter takes the capitalised text.
        const char16_t letters[] = u"абвгдеёжзийклмнопрстуфхцчшщъыьэюя";
        const char* latin[]
            = {"a", "b", "v", "g", "d", "e", "yo", "zh", "z",  "i",   "i", "k", "l", "m", "n",  "o", "p",
               "r", "s", "t", "u", "f", "h", "ts", "ch", "sh", "sch", "j", "y", "",  "e", "yu", "ya"};
        // The - 1 leaves out the null character that ends letters. The arrays are matched by
        // index, so an addition to one needs its partner at the same place in the other.
        static_assert(std::size(letters) - 1 == std::size(latin));
        QHash<QChar, QString> t;
        for (std::size_t i = 0; i < std::size(latin); ++i) {
            const QChar lower(letters[i]);
            const QString text = QString::fromLatin1(latin[i]);
            t.insert(lower, text);
            QString capital = text;
            // The soft sign maps to empty text, which has no first character to raise. Otherwise
            // only the first changes: "щ" gives "sch", "Щ" gives "Sch".
            if (!capital.isEmpty())
                capital[0] = capital[0].toUpper();
            t.insert(lower.toUpper(), capital);
        }
        t.insert(QLatin1Char(' '), QStringLiteral("_"));
        return t;
    }();
    return table;
}

// A name of 230 units passes whole; one of 231 is cut to 229.
constexpr qsizetype fileNameLimit = 230;
constexpr qsizetype fileNameKept = 229;

// The leading digits of a version part as a number; 0 when there are none.
std::uint64_t leadingNumber(QStringView part)
{
    std::uint64_t value = 0;
    for (const QChar c : part) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            break;
        const unsigned digit = c.unicode() - '0';
        // Tests for overflow before multiplying: a number too big for 64 bits becomes the maximum
        // instead of wrapping round to a small one.
        if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / 10)
            return std::numeric_limits<std::uint64_t>::max();
        value = value * 10 + digit;
    }
    return value;
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Percent escapes decoded as UTF-8; nothing for a malformed escape or bytes that are not UTF-8.
std::optional<QString> percentDecoded(const QString& text)
{
    if (!text.contains(QLatin1Char('%')))
        return text;
    const QByteArray utf8 = text.toUtf8();
    QByteArray bytes;
    bytes.reserve(utf8.size());
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        if (utf8.at(i) != '%') {
            bytes.append(utf8.at(i));
            continue;
        }
        // Both digits must lie inside the text: in "a%4" the "%" is at 1, and 1 + 2 reaches the
        // size, 3.
        if (i + 2 >= utf8.size())
            return std::nullopt;
        const int high = hexValue(utf8.at(i + 1));
        const int low = hexValue(utf8.at(i + 2));
        if (high < 0 || low < 0)
            return std::nullopt;
        // "%41" gives 4 * 16 + 1 = 65, the letter A. Bytes are gathered first and decoded
        // together, because one character may span several escapes.
        bytes.append(static_cast<char>(high * 16 + low));
        i += 2;
    }
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // decode() converts only when its result becomes a QString, so hasError() must be asked after
    // this line.
    QString decoded = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return decoded;
}

// One bad escape leaves the whole text as written: "%41%2" does not become "A%2".
QString decodedOrAsWritten(const QString& text)
{
    return percentDecoded(text).value_or(text);
}

} // namespace stringDetail

QString UUID()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

// Empty text is still hashed, giving 32 digits, so an empty answer means that the digest failed.
QString md5Hex(const QString& text)
{
    return TRData::hex(TRData::md5(text.toUtf8()));
}
QString sha1Hex(const QString& text)
{
    return TRData::hex(TRData::sha1(text.toUtf8()));
}
QString sha256Hex(const QString& text)
{
    return TRData::hex(TRData::sha256(text.toUtf8()));
}

QByteArray hmacSha1(const QString& text, const QByteArray& key)
{
    return TRData::hmacSha1(text.toUtf8(), key);
}
QByteArray hmacSha256(const QString& text, const QByteArray& key)
{
    return TRData::hmacSha256(text.toUtf8(), key);
}
QString hmacSha1Base64String(const QString& text, const QByteArray& key)
{
    return TRData::hmacSha1Base64String(text.toUtf8(), key);
}
QString hmacSha256Base64String(const QString& text, const QByteArray& key)
{
    return TRData::hmacSha256Base64String(text.toUtf8(), key);
}
QString hmacSha1HexString(const QString& text, const QByteArray& key)
{
    return TRData::hmacSha1HexString(text.toUtf8(), key);
}
QString hmacSha256HexString(const QString& text, const QByteArray& key)
{
    return TRData::hmacSha256HexString(text.toUtf8(), key);
}

QString base64(const QString& text)
{
    return TRData::base64(text.toUtf8());
}
QString base64FromData(const QByteArray& data)
{
    return TRData::base64(data);
}

QString hex(const QString& text)
{
    // Checked before converting, because toLatin1 would turn "é" into a byte above 0x7F and put a
    // substitute for characters beyond Latin-1.
    for (const QChar c : text) {
        if (c.unicode() > 0x7F)
            return QString();
    }
    return TRData::hex(text.toLatin1());
}

QString hexFromData(const QByteArray& data)
{
    return TRData::hex(data);
}

QString hexFromData(const QByteArray& data, const QString& divider)
{
    static const char digits[] = "0123456789abcdef";
    QString result;
    result.reserve(data.size() * (2 + divider.size()));
    for (const char c : data) {
        // char may be signed; without the cast, 0xAB could become a negative index. Here it gives
        // 10 and 11, so "ab".
        const auto byte = static_cast<unsigned char>(c);
        result.append(QLatin1Char(digits[byte >> 4]));
        result.append(QLatin1Char(digits[byte & 0x0F]));
        result.append(divider);
    }
    return result;
}

QString urlEncoded(const QString& text)
{
    return stringDetail::percentEncode(text.toUtf8(), {});
}

std::optional<QString> urlEncodeUsingEncoding(const QString& text, QStringConverter::Encoding encoding)
{
    QStringEncoder encoder(encoding, QStringEncoder::Flag::Stateless);
    const QByteArray bytes = encoder.encode(text);
    // Encoders put a substitute for what they cannot hold without always flagging it: only
    // bytes that decode back to the text are the text.
    QStringDecoder decoder(encoding, QStringDecoder::Flag::Stateless);
    if (encoder.hasError() || QString(decoder.decode(bytes)) != text)
        return std::nullopt;
    return stringDetail::percentEncode(bytes, {});
}

// Expects text that is not yet escaped: "%20" becomes "%2520".
QString miniURLEncode(const QString& text)
{
    return stringDetail::percentEncode(text.toUtf8(), QByteArrayLiteral("!*'();/?:@&=+$,"));
}

QString filenameSanitize(const QString& text)
{
    static const QString removed = QStringLiteral(":/\\?%*|\"<>");
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        if (!removed.contains(c))
            result.append(c);
    }
    // Order matters: the length counts only what survived the removal, and trimming follows the
    // cut, which can expose a blank at the end. The result can therefore be shorter than 229, or
    // empty.
    if (result.size() > stringDetail::fileNameLimit)
        result = stringDetail::headOf(result, stringDetail::fileNameKept);
    qsizetype start = 0;
    qsizetype end = result.size();
    const auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (start < end && blank(result.at(start)))
        ++start;
    while (end > start && blank(result.at(end - 1)))
        --end;
    return result.mid(start, end - start);
}

QString filenameTranslit(const QString& text)
{
    const auto& table = stringDetail::translitTable();
    QString result;
    result.reserve(text.size() * 2);
    for (const QChar c : text) {
        const auto it = table.constFind(c);
        // A character outside the table stands for itself and must still pass the filter: "Юля 1"
        // becomes "Yulya_1", while "é" is dropped.
        const QString piece = it != table.constEnd() ? *it : QString(c);
        for (const QChar p : piece) {
            const char16_t u = p.unicode();
            if (stringDetail::isAsciiAlphanumeric(u) || u == '_' || u == '.' || u == '-')
                result.append(p);
        }
    }
    // Only ASCII is left here, so a plain truncate cannot split a surrogate pair.
    if (result.size() > stringDetail::fileNameLimit)
        result.truncate(stringDetail::fileNameKept);
    return result;
}

QString randomTextOver(const QString& alphabet, int count, const std::function<std::uint32_t()>& source)
{
    // Held in 64 bits because limit can reach 2^32. An empty alphabet returns before size is used
    // as a divisor.
    const std::uint64_t size = static_cast<std::uint64_t>(alphabet.size());
    QString result;
    if (count <= 0 || size == 0)
        return result;
    // The largest multiple of the alphabet's size that 32 bits can hold; numbers at or above it
    // are drawn again so that every character has the same number of values mapping to it.
    const std::uint64_t limit = (std::uint64_t(1) << 32) / size * size;
    result.reserve(count);
    for (int i = 0; i < count; ++i) {
        std::uint32_t value = source();
        // For 62 characters limit is 69,273,666 * 62 = 4,294,967,292, so only the four highest
        // values are drawn again. The source must eventually yield a number below limit, or the
        // loop does not end.
        while (value >= limit)
            value = source();
        result.append(alphabet.at(static_cast<qsizetype>(value % size)));
    }
    return result;
}

QString randomTextOver(const QString& alphabet, int count)
{
    return randomTextOver(alphabet, count, [] { return QRandomGenerator::system()->generate(); });
}

QString randomStringOfLength(int count, const std::function<std::uint32_t()>& source)
{
    return randomTextOver(QStringLiteral("0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"), count,
                          source);
}

QString randomStringOfLength(int count)
{
    return randomStringOfLength(count, [] { return QRandomGenerator::system()->generate(); });
}

QString randomString()
{
    return randomStringOfLength(16);
}

bool isVersionLess(const QString& version, const QString& other)
{
    const QStringList mine = version.split(QLatin1Char('.'));
    const QStringList theirs = other.split(QLatin1Char('.'));
    // Extra parts in version are not looked at, since they could not make it lower. Its missing
    // parts count as 0: "1" against "1.0.1" differs at the third part, 0 < 1, and is lower.
    for (qsizetype i = 0; i < theirs.size(); ++i) {
        const std::uint64_t a = i < mine.size() ? stringDetail::leadingNumber(mine.at(i)) : 0;
        const std::uint64_t b = stringDetail::leadingNumber(theirs.at(i));
        if (a != b)
            return a < b;
    }
    return false;
}

QMap<QString, QString> getQueryParams(const QString& query)
{
    QMap<QString, QString> result;
    // Splitting before decoding keeps an escaped "%26" or "%3D" inside its key or value instead of
    // making it a separator.
    const QStringList pairs = query.split(QLatin1Char('&'));
    for (const QString& pair : pairs) {
        if (pair.isEmpty())
            continue;
        const qsizetype equals = pair.indexOf(QLatin1Char('='));
        const QString key = equals < 0 ? pair : pair.left(equals);
        const QString value = equals < 0 ? QString() : pair.mid(equals + 1);
        result.insert(stringDetail::decodedOrAsWritten(key), stringDetail::decodedOrAsWritten(value));
    }
    return result;
}

QString reduceStringToLenght(const QString& text, int length, bool fromEnd)
{
    if (text.size() <= length)
        return text;
    if (length <= 0)
        return QString();
    // The "…" uses one unit of the length: "abcdef" with length 4 gives "abc…", or "…def" from the
    // end. Avoiding a split pair can make the result one unit shorter.
    return fromEnd ? stringDetail::ellipsis + stringDetail::tailOf(text, length - 1)
                   : stringDetail::headOf(text, length - 1) + stringDetail::ellipsis;
}

QString notLonger(const QString& text, int length)
{
    return reduceStringToLenght(text, length, false);
}

QString deleteWebProtocol(const QString& text)
{
    QString result = text;
    for (const char* scheme : {"http://", "https://", "sftp://", "ftp://"})
        result.remove(QLatin1String(scheme));
    return result;
}

QString createDomenString(const QString& text)
{
    const QString bare = deleteWebProtocol(text);
    const qsizetype slash = bare.indexOf(QLatin1Char('/'));
    return slash < 0 ? bare : bare.left(slash);
}

QString stringByAppendingURLComponent(const QString& base, const QString& component)
{
    if (base.isEmpty())
        return component;
    if (component.isEmpty())
        return base;
    const bool baseHasSlash = base.endsWith(QLatin1Char('/'));
    const bool componentHasSlash = component.startsWith(QLatin1Char('/'));
    // Both sides bring a "/", so the component's own is dropped: "a/" and "/b" give "a/b".
    if (baseHasSlash && componentHasSlash)
        return base + component.mid(1);
    if (baseHasSlash || componentHasSlash)
        return base + component;
    return base + QLatin1Char('/') + component;
}

QString prettyVolume(std::uint64_t bytes)
{
    static const char* units[] = {"bytes", "KB", "MB", "GB", "TB", "PB"};
    // Single precision on purpose: the thresholds are those of 921.6 held as a float.
    constexpr float threshold = 921.6f;
    float value = static_cast<float>(bytes);
    std::size_t divisions = 0;
    // From 922 on, the value is divided once, then again while above 921.6: 922 gives "0.90KB";
    // 950,000 gives 927.73, still too high, then "0.91MB".
    if (bytes >= 922) {
        do {
            value /= 1024.0f;
            ++divisions;
        } while (value > threshold);
    }
    // The largest 64-bit counts take six divisions, one index past "PB", hence the bound check.
    const char* unit = divisions < std::size(units) ? units[divisions] : "Too much";
    return QString::asprintf("%.2f%s", static_cast<double>(value), unit);
}

QString stringWithoutQuery(const QUrl& url)
{
    return url.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment).toString(QUrl::FullyEncoded);
}

QString escapeString(const QString& title)
{
    QString text = title;
    // Some of these, such as "!", "@", "#" and "&", are punctuation in Unicode and would pass the
    // category test below, so they are removed by name.
    for (const QString& removed :
         {QStringLiteral("\\"), QStringLiteral("/"), QStringLiteral(":"), QStringLiteral("*"), QStringLiteral("\""),
          QStringLiteral("<"), QStringLiteral(">"), QStringLiteral("|"), QStringLiteral("?"), QStringLiteral("±"),
          QStringLiteral("!"), QStringLiteral("@"), QStringLiteral("$"), QStringLiteral("#"), QStringLiteral("&"),
          QStringLiteral("%"), QStringLiteral("^"), QStringLiteral("'")})
        text.remove(removed);

    // Whole characters (grapheme clusters): a letter with its combining marks stays, an emoji
    // with its modifiers goes.
    auto kept = [](char32_t c) {
        switch (QChar::category(c)) {
        case QChar::Letter_Uppercase:
        case QChar::Letter_Lowercase:
        case QChar::Letter_Titlecase:
        case QChar::Letter_Modifier:
        case QChar::Letter_Other:
        case QChar::Mark_NonSpacing:
        case QChar::Mark_SpacingCombining:
        case QChar::Mark_Enclosing:
        case QChar::Number_DecimalDigit:
        case QChar::Number_Letter:
        case QChar::Number_Other:
        case QChar::Punctuation_Connector:
        case QChar::Punctuation_Dash:
        case QChar::Punctuation_Open:
        case QChar::Punctuation_Close:
        case QChar::Punctuation_InitialQuote:
        case QChar::Punctuation_FinalQuote:
        case QChar::Punctuation_Other:
        case QChar::Separator_Space:
            return true;
        // Symbols and control characters end here, so "a+b" becomes "ab" and line feeds go; the
        // tab, also a control character, is let through explicitly.
        default:
            return c == U'\t';
        }
    };
    QString result;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = finder.toNextBoundary();
        // toNextBoundary gives -1 when no boundary is left; taking the rest of the text then makes
        // sure the loop ends.
        if (end <= start)
            end = text.size();
        const QString cluster = text.mid(start, end - start);
        // The first code point decides for the whole cluster, so a keycap emoji built on the digit
        // 1 stays.
        if (kept(cluster.toUcs4().value(0)))
            result += cluster;
        start = end;
    }
    return result.isEmpty() ? QStringLiteral("Empty name") : result;
}

} // namespace TRString
