/*
 * Pins down the text helpers of TRString by exact results: digests and encodings, random strings,
 * file names, versions, query strings, shortening, URL pieces and sizes. Most tests run a table of
 * inputs and expected outputs through one function, and a failed row prints its input while the
 * remaining rows still run. The tests share no changing state, so they can run in any order.
 * Lengths are counted in UTF-16 units, which matters wherever a cut could split a surrogate pair.
 */
#include "foundation/StringHelpers.h"

#include "support/QtPrinters.h"

#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include <deque>

namespace stringHelpersTest {

// A single UTF-16 unit, so it takes up one place in the length limits checked below.
const QString ellipsis(QChar(0x2026));

QString u(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

TEST(StringHelpers, TextDigestsAreHexOfTheUtf8Bytes)
{
    EXPECT_EQ(TRString::md5Hex("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(TRString::sha1Hex("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(TRString::sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // "é" is hashed as its two UTF-8 bytes, not as Latin-1.
    EXPECT_EQ(TRString::md5Hex(u("é")), "66ddcd97cfdeabb2f6fb8a999b4bc76f"); // MD5 of C3 A9

    // A widely published HMAC test pair, so the expected values do not depend on this code. Hex,
    // raw bytes and Base64 must all describe the same digest.
    const QByteArray key("Jefe");
    const QString message("what do ya want for nothing?");
    EXPECT_EQ(TRString::hmacSha256HexString(message, key),
              "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
    EXPECT_EQ(TRString::hmacSha256(message, key),
              QByteArray::fromHex("5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"));
    EXPECT_EQ(TRString::hmacSha256Base64String(message, key), "W9zBRr9gdU5qBCQmCJV1x1oAPwidJzmDnexYuWTsOEM=");
    EXPECT_EQ(TRString::hmacSha1HexString(message, key), "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79");
    EXPECT_EQ(TRString::hmacSha1(message, key), QByteArray::fromHex("effcdf6ae5eb2fa2d27416d5f184df9c259a7c79"));
    EXPECT_EQ(TRString::hmacSha1Base64String(message, key), "7/zfauXrL6LSdBbV8YTfnCWafHk=");
}

TEST(StringHelpers, Base64AndHexOfText)
{
    EXPECT_EQ(TRString::base64("foobar"), "Zm9vYmFy");
    // The letter is encoded as its UTF-8 bytes D0 B6; two bytes give three Base64 characters and
    // one "=".
    EXPECT_EQ(TRString::base64(u("ж")), "0LY=");
    EXPECT_EQ(TRString::base64FromData(QByteArray("fooba")), "Zm9vYmE=");
    EXPECT_EQ(TRString::hex("AB z"), "4142207a");
    // Text outside ASCII yields an empty string, not the hex of its UTF-8 bytes, so an empty
    // result does not prove that the input was empty.
    EXPECT_EQ(TRString::hex(u("abé")), "");
    EXPECT_EQ(TRString::hexFromData(QByteArray::fromHex("01ab")), "01ab");
    // The separator follows every byte, the last one included, so two bytes give two colons.
    EXPECT_EQ(TRString::hexFromData(QByteArray::fromHex("01ab"), ":"), "01:ab:");
    EXPECT_EQ(TRString::hexFromData(QByteArray::fromHex("ff"), " - "), "ff - ");
}

TEST(StringHelpers, UuidIsUpperCaseRandomAndFresh)
{
    // The fixed 4 marks a random UUID, and the first digit of the fourth group must be 8, 9, A or
    // B. The anchors also rule out surrounding braces.
    const QRegularExpression form("^[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}$");
    const QString first = TRString::UUID();
    EXPECT_TRUE(form.match(first).hasMatch()) << first.toStdString();
    EXPECT_NE(first, TRString::UUID());
}

TEST(StringHelpers, UrlEncodedEscapesEverythingButUnreservedCharacters)
{
    // Every UTF-8 byte outside letters, digits and "-._~" becomes "%" and two upper-case hex
    // digits. Existing escapes are not recognised: "a%20b" turns into "a%2520b", so encoding twice
    // changes the text again.
    const std::pair<QString, QString> cases[] = {
        {"aZ09-._~", "aZ09-._~"},
        {"!*'\"();:@&=+$,/?%#[] ", "%21%2A%27%22%28%29%3B%3A%40%26%3D%2B%24%2C%2F%3F%25%23%5B%5D%20"},
        {"a%20b", "a%2520b"},
        {u("é ж"), "%C3%A9%20%D0%B6"},
        {u("😀"), "%F0%9F%98%80"},
        {"<>\\^`{|}\n", "%3C%3E%5C%5E%60%7B%7C%7D%0A"},
        {"", ""},
    };
    for (const auto& [text, encoded] : cases)
        EXPECT_EQ(TRString::urlEncoded(text), encoded) << text.toStdString();
}

TEST(StringHelpers, UrlEncodeUsingAnotherEncoding)
{
    // In Latin-1 "é" is the single byte E9, while UTF-8 makes it C3 A9. The result is optional, so
    // callers have to handle text that the encoding cannot express.
    EXPECT_EQ(TRString::urlEncodeUsingEncoding(u("é &"), QStringConverter::Latin1), QString("%E9%20%26"));
    EXPECT_EQ(TRString::urlEncodeUsingEncoding(u("é"), QStringConverter::Utf8), QString("%C3%A9"));
    // Latin-1 has no "ж": nothing rather than a silently wrong "?".
    EXPECT_EQ(TRString::urlEncodeUsingEncoding(u("aж"), QStringConverter::Latin1), std::nullopt);
}

TEST(StringHelpers, MiniUrlEncodeKeepsWhatAUrlCanHold)
{
    // Unlike urlEncoded, this keeps separators such as ":", "/", "?", "&" and "=", so a whole URL
    // can be passed. "%" and "#" are still escaped, which means that an already encoded URL gets
    // its "%" encoded again and a fragment loses its meaning.
    const std::pair<QString, QString> cases[] = {
        {"https://host/a/b?x=1&y=2+3;z=$,@!*'()~", "https://host/a/b?x=1&y=2+3;z=$,@!*'()~"},
        {"a b", "a%20b"},
        {"100%#frag", "100%25%23frag"},
        {"\"<>[]{}|\\^`", "%22%3C%3E%5B%5D%7B%7D%7C%5C%5E%60"},
        {u("/папка/é"), "/%D0%BF%D0%B0%D0%BF%D0%BA%D0%B0/%C3%A9"},
    };
    for (const auto& [text, encoded] : cases)
        EXPECT_EQ(TRString::miniURLEncode(text), encoded) << text.toStdString();
}

TEST(StringHelpers, FilenameSanitize)
{
    // Forbidden characters are dropped without a replacement, so "a/b:c?.png" closes up to
    // "abc.png". Spaces inside the name stay.
    const std::pair<QString, QString> cases[] = {
        {"a/b:c?.png", "abc.png"},
        {"\\?%*|\"<>name", "name"},
        {" \t shot 1.png \t", "shot 1.png"},
        {"\n line", "\n line"}, // only spaces and tabs are trimmed
        {u("Снимок экрана.png"), u("Снимок экрана.png")},
        {"", ""},
    };
    for (const auto& [text, sanitized] : cases)
        EXPECT_EQ(TRString::filenameSanitize(text), sanitized) << text.toStdString();

    const QString exactly230(230, 'x');
    // The limit has a step: 230 units pass untouched, but a longer name is cut to 229, not to 230.
    EXPECT_EQ(TRString::filenameSanitize(exactly230), exactly230);
    // In the last check below, the emoji takes units 229 and 230. A cut at 229 would keep only its
    // first half, so the result ends at 228.
    EXPECT_EQ(TRString::filenameSanitize(QString(300, 'x')), QString(229, 'x'));
    // Cut to 229 first, then trimmed: the space at 229 goes too.
    EXPECT_EQ(TRString::filenameSanitize(QString(228, 'a') + " " + QString(71, 'b')), QString(228, 'a'));
    // Removed characters do not count towards the limit.
    EXPECT_EQ(TRString::filenameSanitize(QString(100, ':') + QString(200, 'x')), QString(200, 'x'));
    // A cut never leaves half of a character outside the basic plane.
    EXPECT_EQ(TRString::filenameSanitize(QString(228, 'a') + u("😀") + QString(50, 'b')), QString(228, 'a'));
}

TEST(StringHelpers, FilenameTranslit)
{
    // Spaces become "_", one Cyrillic letter may become up to three Latin ones, and the soft sign
    // vanishes. Other characters outside Latin letters, digits and "-._" are dropped: "café 😀
    // #1/2" loses "é", the emoji, "#" and "/", leaving "caf__12". A name made only of such
    // characters comes out empty.
    const std::pair<QString, QString> cases[] = {
        {u("Привет мир.png"), "Privet_mir.png"},
        {u("Щука (1).jpg"), "Schuka_1.jpg"},
        {u("Объявление"), "Objyavlenie"},
        {u("ёлка ЁЖИК"), "yolka_YoZhIK"},
        {u("ЦЧШЩЪЫЬЭЮЯ"), "TsChShSchJYEYuYa"},
        {u("абвгдеёжзийклмнопрстуфхцчшщъыьэюя"), "abvgdeyozhziiklmnoprstufhtschshschjyeyuya"},
        {u("report-v2.final_ok"), "report-v2.final_ok"},
        {u("café 😀 #1/2"), "caf__12"},
        {u("日本語"), ""},
    };
    for (const auto& [text, latin] : cases)
        EXPECT_EQ(TRString::filenameTranslit(text), latin) << text.toStdString();
    // The limit applies to the Latin result, not to the input: 120 letters grow to 360 characters
    // and are then cut to 229, in the middle of a "sch".
    EXPECT_EQ(TRString::filenameTranslit(QString(120, QChar(0x0449))), QString("sch").repeated(120).left(229));
    EXPECT_EQ(TRString::filenameTranslit(QString(230, 'x')), QString(230, 'x'));
}

TEST(StringHelpers, RandomStringsUseTheWholeAlphabetAtTheRequestedLength)
{
    const QRegularExpression form("^[0-9a-zA-Z]*$");
    EXPECT_EQ(TRString::randomString().size(), 16);
    EXPECT_EQ(TRString::randomStringOfLength(0), "");
    // A negative length counts as zero.
    EXPECT_EQ(TRString::randomStringOfLength(-3), "");
    const QString many = TRString::randomStringOfLength(6200);
    ASSERT_EQ(many.size(), 6200);
    EXPECT_TRUE(form.match(many).hasMatch());
    // 100 draws per character: a character that never shows is a broken mapping, not chance.
    QSet<QChar> seen(many.begin(), many.end());
    // The pattern only proves that no foreign character appears; counting the distinct ones proves
    // that all 62 do.
    EXPECT_EQ(seen.size(), 62);
    EXPECT_NE(TRString::randomStringOfLength(32), TRString::randomStringOfLength(32));
}

TEST(StringHelpers, RandomStringsRedrawNumbersThatWouldBiasTheAlphabet)
{
    // 4294967292 = 62 * 69273666: numbers from there up would give "0" to "3" one extra
    // chance each if taken modulo 62; they must be drawn again.
    std::deque<std::uint32_t> numbers = {0xFFFFFFFFu, 0xFFFFFFFCu, 0xFFFFFFFBu, 0u, 0xFFFFFFFDu, 10u, 61u, 62u};
    // Captures the queue by reference, so each draw removes a number from the outer list and the
    // final check can see what is left.
    const auto source = [&numbers] {
        const std::uint32_t n = numbers.front();
        numbers.pop_front();
        return n;
    };
    // The first two numbers are rejected. 4294967291 modulo 62 is 61, giving "Z", and 0 gives "0".
    // 0xFFFFFFFD is rejected, then 10, 61 and 62 give "a", "Z" and "0". The alphabet therefore
    // runs through digits, lower case and upper case.
    EXPECT_EQ(TRString::randomStringOfLength(5, source), "Z0aZ0");
    // An empty queue shows that exactly eight numbers were drawn: five used and three rejected.
    EXPECT_TRUE(numbers.empty());
}

TEST(StringHelpers, IsVersionLess)
{
    struct Case {
        const char* version;
        const char* other;
        bool less;
    };
    // Parts compare as numbers, so 1.9 is below 1.10. A missing part counts as zero, which makes
    // 3.1 and 3.1.0 equal, and "beta" or an empty version ranks below any positive one in the
    // table.
    const Case cases[] = {
        {"3.0", "3.1", true},    {"3.2", "3.1", false},    {"3.1", "3.1", false},   {"1.9", "1.10", true},
        {"2.0", "1.99", false},  {"1.2.3", "1.2.4", true}, {"1.3", "1.2.9", false}, {"3", "3.1", true},
        {"3.1.1", "3.1", false}, {"3.1", "3.1.0", false},  {"3.0b7", "3.1", true},  {"beta", "0.1", true},
        {"10.0", "9.9", false},  {"", "1", true},          {"1", "", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TRString::isVersionLess(c.version, c.other), c.less) << c.version << " < " << c.other;
}

TEST(StringHelpers, GetQueryParams)
{
    using Params = QMap<QString, QString>;
    // A pair splits at its first "=", keys and values are both percent-decoded, and a repeated key
    // keeps its last value. "+" stays a plus sign. Empty pieces between "&" are skipped, while a
    // name without "=" gets an empty value. A value that does not decode to valid UTF-8, such as
    // "%E2%82", is kept as written.
    const std::pair<QString, Params> cases[] = {
        {"code=abc%20d&state=x&state=y", {{"code", "abc d"}, {"state", "y"}}},
        {"sig=abc=", {{"sig", "abc="}}},
        {"sig=abc==&t=1", {{"sig", "abc=="}, {"t", "1"}}}, // Base64 padding kept whole
        {"a=b=c", {{"a", "b=c"}}},
        {"q=1+2", {{"q", "1+2"}}},
        {"name=%D0%B6%C3%A9&k%20ey=v", {{"name", u("жé")}, {"k ey", "v"}}},
        {"flag&x=1", {{"flag", ""}, {"x", "1"}}},
        {"a=1&&b=", {{"a", "1"}, {"b", ""}}},
        {"bad=%zz&half=%E2%82&ok=%41", {{"bad", "%zz"}, {"half", "%E2%82"}, {"ok", "A"}}},
        {"", {}},
    };
    for (const auto& [query, params] : cases)
        EXPECT_EQ(TRString::getQueryParams(query), params) << query.toStdString();
}

TEST(StringHelpers, ShorteningWithAnEllipsis)
{
    EXPECT_EQ(TRString::reduceStringToLenght("abcdef", 6, false), "abcdef");
    // The limit includes the ellipsis: 4 leaves room for three letters. The flag chooses the side
    // that is cut, true removing the beginning. A limit of 0 leaves no room even for the ellipsis.
    EXPECT_EQ(TRString::reduceStringToLenght("abcdef", 4, false), "abc" + ellipsis);
    EXPECT_EQ(TRString::reduceStringToLenght("abcdef", 4, true), ellipsis + "def");
    EXPECT_EQ(TRString::reduceStringToLenght("abcdef", 1, true), ellipsis);
    EXPECT_EQ(TRString::reduceStringToLenght("abcdef", 0, false), "");
    EXPECT_EQ(TRString::reduceStringToLenght("", 0, false), "");
    EXPECT_EQ(TRString::notLonger("abcdef", 10), "abcdef");
    EXPECT_EQ(TRString::notLonger("abcdef", 5), "abcd" + ellipsis);
    // Never half of a character outside the basic plane.
    EXPECT_EQ(TRString::notLonger(u("ab😀cd"), 4), "ab" + ellipsis);
    // The text has six units, the emoji being two of them. Limit 4 leaves three units, which would
    // start with half of the emoji, so only "cd" stays. Limit 5 leaves four, and the whole emoji
    // fits.
    EXPECT_EQ(TRString::reduceStringToLenght(u("ab😀cd"), 4, true), ellipsis + "cd");
    EXPECT_EQ(TRString::reduceStringToLenght(u("ab😀cd"), 5, true), ellipsis + u("😀cd"));
}

TEST(StringHelpers, WebProtocolsAndDomains)
{
    const std::pair<QString, QString> stripped[] = {
        {"sftp://host/dir", "host/dir"}, {"ftp://host", "host"}, {"https://host/a?u=http://x", "host/a?u=x"},
        {"HTTP://host", "HTTP://host"},  {"host", "host"},
    };
    for (const auto& [text, result] : stripped)
        EXPECT_EQ(TRString::deleteWebProtocol(text), result) << text.toStdString();

    // The protocol goes first and the text is then cut at the next slash; port and user name stay.
    const std::pair<QString, QString> domains[] = {
        {"https://example.com:8443/path/file", "example.com:8443"},
        {"sftp://user@host:22/home", "user@host:22"},
        {"example.com", "example.com"},
        {"ftp://host/", "host"},
    };
    for (const auto& [text, result] : domains)
        EXPECT_EQ(TRString::createDomenString(text), result) << text.toStdString();
}

TEST(StringHelpers, StringByAppendingUrlComponentUsesExactlyOneSlash)
{
    struct Case {
        const char* base;
        const char* component;
        const char* joined;
    };
    // At most one slash is dropped at the joint, so "dir/" and "//file" still give two. If either
    // side is empty, the other is returned without an added slash.
    const Case cases[] = {
        {"https://h/dir/", "/file", "https://h/dir/file"},
        {"https://h/dir", "file", "https://h/dir/file"},
        {"https://h/dir/", "file", "https://h/dir/file"},
        {"https://h/dir", "/file", "https://h/dir/file"},
        {"https://h/dir/", "//file", "https://h/dir//file"},
        {"", "file", "file"},
        {"https://h/dir", "", "https://h/dir"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TRString::stringByAppendingURLComponent(c.base, c.component), c.joined)
            << c.base << " + " << c.component;
}

TEST(StringHelpers, PrettyVolume)
{
    // The next unit starts above 0.9 of 1024, that is 921.6: 921 stays in bytes, while 922 / 1024
    // shows as 0.90KB. Beyond PB there is no further unit, so even the largest 64-bit value, 16
    // times 2^60, ends at "Too much".
    const std::pair<std::uint64_t, const char*> cases[] = {
        {0, "0.00bytes"},
        {512, "512.00bytes"},
        {921, "921.00bytes"},
        {922, "0.90KB"},
        {2000, "1.95KB"},
        {943718, "921.60KB"}, // 921.599609375 is still at most 921.6 as a float
        {943719, "0.90MB"},
        {1048576, "1.00MB"},
        {1073741824ull, "1.00GB"},
        {1099511627776ull, "1.00TB"},
        {1125899906842624ull, "1.00PB"},
        {1152921504606846976ull, "1.00Too much"},
        {18446744073709551615ull, "16.00Too much"},
    };
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(TRString::prettyVolume(bytes), text) << bytes;
}

TEST(StringHelpers, StringWithoutQuery)
{
    // Query and fragment both go, including a bare "?" with nothing after it, while the port and
    // existing escapes such as "%20" stay.
    EXPECT_EQ(TRString::stringWithoutQuery(QUrl("https://host:8080/a/b?x=1&y=2#frag")), "https://host:8080/a/b");
    EXPECT_EQ(TRString::stringWithoutQuery(QUrl("https://host/a%20b/?")), "https://host/a%20b/");
    EXPECT_EQ(TRString::stringWithoutQuery(QUrl("tavrilen://auth#token=1")), "tavrilen://auth");
    EXPECT_EQ(TRString::stringWithoutQuery(QUrl("https://host/plain")), "https://host/plain");
}

TEST(StringHelpers, UploadTitlesLoseWhatLinksStumbleOn)
{
    struct Case {
        const char* input;
        const char* expected;
    };
    // Removed characters leave no replacement, so the spaces around an emoji or "&" remain as two.
    // A line feed goes but a tab stays, and a combining accent survives. When nothing is left,
    // "Empty name" takes its place, so a title is never empty.
    const Case cases[] = {
        {"a/b:c?.png", "abc.png"},
        {"Снимок экрана 2024", "Снимок экрана 2024"},
        {"±!", "Empty name"},
        {"", "Empty name"},
        {"line\nbreak\ttab", "linebreak\ttab"},
        {"smile 😀👍🏽 end", "smile  end"},
        {"cafe\xcc\x81 (1), [draft]", "cafe\xcc\x81 (1), [draft]"},
        {"100% <sure> & 'quoted'", "100 sure  quoted"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(TRString::escapeString(QString::fromUtf8(c.input)), QString::fromUtf8(c.expected));
    }
}

} // namespace stringHelpersTest
