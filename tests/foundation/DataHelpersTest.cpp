#include "foundation/DataHelpers.h"

#include "support/QtPrinters.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace dataHelpersTest {

QByteArray millionA()
{
    return QByteArray(1000000, 'a');
}

QByteArray fromHex(const char* hex)
{
    return QByteArray::fromHex(hex);
}

// Yields one chunk, then fails: a disk error in the middle of a file.
class FailingDevice : public QIODevice {
public:
    FailingDevice() { open(QIODevice::ReadOnly | QIODevice::Unbuffered); }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        if (m_served)
            return -1;
        m_served = true;
        const qint64 n = qMin<qint64>(maxSize, 100);
        memset(data, 'x', static_cast<size_t>(n));
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    bool m_served = false;
};

TEST(DataHelpers, Md5MatchesTheRfc1321Examples)
{
    const std::pair<const char*, const char*> cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& [input, digest] : cases) {
        EXPECT_EQ(TRData::md5(QByteArray(input)), fromHex(digest)) << input;
        EXPECT_EQ(TRData::md5(QByteArray(input)).size(), 16);
    }
}

TEST(DataHelpers, ShaDigestsMatchTheFips180Examples)
{
    const QByteArray twoBlocks("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq");
    EXPECT_EQ(TRData::sha1("abc"), fromHex("a9993e364706816aba3e25717850c26c9cd0d89d"));
    EXPECT_EQ(TRData::sha1(twoBlocks), fromHex("84983e441c3bd26ebaae4aa1f95129e5e54670f1"));
    EXPECT_EQ(TRData::sha1(millionA()), fromHex("34aa973cd4c4daa4f61eeb2bdbad27316534016f"));
    EXPECT_EQ(TRData::sha1(QByteArray()), fromHex("da39a3ee5e6b4b0d3255bfef95601890afd80709"));
    EXPECT_EQ(TRData::sha256("abc"), fromHex("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
    EXPECT_EQ(TRData::sha256(twoBlocks), fromHex("248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"));
    EXPECT_EQ(TRData::sha256(millionA()), fromHex("cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"));
    EXPECT_EQ(TRData::sha256(QByteArray()),
              fromHex("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"));
    EXPECT_EQ(TRData::sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(DataHelpers, FileDigestsStreamTheWholeFileAndAnswerNothingForAnUnreadablePath)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("million.txt");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(millionA()), 1000000);
    file.close();

    EXPECT_EQ(TRData::md5FromFile(path), TRData::md5(millionA()));
    EXPECT_EQ(TRData::sha1FromFile(path), fromHex("34aa973cd4c4daa4f61eeb2bdbad27316534016f"));
    EXPECT_EQ(TRData::sha256FromFile(path),
              fromHex("cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"));

    const QString empty = dir.filePath("empty");
    QFile emptyFile(empty);
    ASSERT_TRUE(emptyFile.open(QIODevice::WriteOnly));
    emptyFile.close();
    EXPECT_EQ(TRData::md5FromFile(empty), fromHex("d41d8cd98f00b204e9800998ecf8427e"));

    EXPECT_EQ(TRData::md5FromFile(dir.filePath("missing")), std::nullopt);
    EXPECT_EQ(TRData::sha1FromFile(dir.filePath("missing")), std::nullopt);
    EXPECT_EQ(TRData::sha256FromFile(dir.filePath("missing")), std::nullopt);
    // A folder cannot be read as a file: nothing, not the digest of no bytes.
    EXPECT_EQ(TRData::sha256FromFile(dir.path()), std::nullopt);

    const QString locked = dir.filePath("locked");
    QFile lockedFile(locked);
    ASSERT_TRUE(lockedFile.open(QIODevice::WriteOnly));
    lockedFile.write("secret");
    lockedFile.close();
    lockedFile.setPermissions(QFileDevice::Permissions());
    if (!QFile(locked).open(QIODevice::ReadOnly)) { // root reads anything
        EXPECT_EQ(TRData::md5FromFile(locked), std::nullopt);
    }
}

TEST(DataHelpers, StreamDigestsOpenTheStreamAndFailOnAReadError)
{
    const QByteArray bytes = QByteArray(10000, 'q') + "tail";
    QBuffer unopened;
    unopened.setData(bytes);
    EXPECT_EQ(TRData::sha256FromStream(unopened), TRData::sha256(bytes));

    QBuffer writeOnly;
    writeOnly.open(QIODevice::WriteOnly);
    EXPECT_EQ(TRData::md5FromStream(writeOnly), std::nullopt);

    FailingDevice failing;
    EXPECT_EQ(TRData::md5FromStream(failing), std::nullopt);
}

TEST(DataHelpers, HmacSha256MatchesRfc4231)
{
    struct Case {
        QByteArray key, data;
        const char* mac;
    };
    const QByteArray bigKey(131, '\xaa');
    const Case cases[] = {
        {QByteArray(20, '\x0b'), "Hi There", "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
        {"Jefe", "what do ya want for nothing?", "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
        {QByteArray(20, '\xaa'), QByteArray(50, '\xdd'),
         "773ea91e36800e46854db8ebd09181a72959098b3ef8c122d9635514ced565fe"},
        {fromHex("0102030405060708090a0b0c0d0e0f10111213141516171819"), QByteArray(50, '\xcd'),
         "82558a389a443c0ea4cc819899f2083a85f0faa3e578f8077a2e3ff46729665b"},
        {bigKey, "Test Using Larger Than Block-Size Key - Hash Key First",
         "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
        {bigKey,
         "This is a test using a larger than block-size key and a larger than block-size data. The key needs to be "
         "hashed before being used by the HMAC algorithm.",
         "9b09ffa71b942fcb27635fbcd5b0e944bfdc63644f0713938a7f51535c3a35e2"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TRData::hmacSha256(c.data, c.key), fromHex(c.mac)) << c.data.toStdString();
        EXPECT_EQ(TRData::hmacSha256HexString(c.data, c.key), c.mac);
    }
    // Test case 5 publishes only the first 128 bits.
    EXPECT_EQ(TRData::hmacSha256("Test With Truncation", QByteArray(20, '\x0c')).left(16),
              fromHex("a3b6167473100ee06e0c796c2955552b"));
    EXPECT_EQ(TRData::hmacSha256Base64String("what do ya want for nothing?", "Jefe"),
              "W9zBRr9gdU5qBCQmCJV1x1oAPwidJzmDnexYuWTsOEM=");
}

TEST(DataHelpers, HmacSha1MatchesRfc2202)
{
    struct Case {
        QByteArray key, data;
        const char* mac;
    };
    const QByteArray bigKey(80, '\xaa');
    const Case cases[] = {
        {QByteArray(20, '\x0b'), "Hi There", "b617318655057264e28bc0b6fb378c8ef146be00"},
        {"Jefe", "what do ya want for nothing?", "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79"},
        {QByteArray(20, '\xaa'), QByteArray(50, '\xdd'), "125d7342b9ac11cd91a39af48aa17b4f63f175d3"},
        {fromHex("0102030405060708090a0b0c0d0e0f10111213141516171819"), QByteArray(50, '\xcd'),
         "4c9007f4026250c6bc8414f9bf50c86c2d7235da"},
        {QByteArray(20, '\x0c'), "Test With Truncation", "4c1a03424b55e07fe7f27be1d58bb9324a9a5a04"},
        {bigKey, "Test Using Larger Than Block-Size Key - Hash Key First", "aa4ae5e15272d00e95705637ce8a3b55ed402112"},
        {bigKey, "Test Using Larger Than Block-Size Key and Larger Than One Block-Size Data",
         "e8e99d0f45237d786d6bbaa7965c7808bbff1a91"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TRData::hmacSha1(c.data, c.key), fromHex(c.mac)) << c.data.toStdString();
        EXPECT_EQ(TRData::hmacSha1HexString(c.data, c.key), c.mac);
    }
    EXPECT_EQ(TRData::hmacSha1Base64String("what do ya want for nothing?", "Jefe"), "7/zfauXrL6LSdBbV8YTfnCWafHk=");
}

TEST(DataHelpers, HmacWithAnEmptyKeyOrMessageIsStillAnHmac)
{
    // Known values for the empty key and message.
    EXPECT_EQ(TRData::hmacSha256HexString(QByteArray(), QByteArray()),
              "b613679a0814d9ec772f95d778c35fc5ff1697c493715653c6c712144292c5ad");
    EXPECT_EQ(TRData::hmacSha1HexString(QByteArray(), QByteArray()), "fbdb1d1b18aa6c08324b7d64b71fb76370690e1d");
}

TEST(DataHelpers, Base64MatchesRfc4648)
{
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [input, encoded] : cases) {
        EXPECT_EQ(TRData::base64(QByteArray(input)), encoded) << input;
        EXPECT_EQ(TRData::enbase64(QByteArray(input)), encoded) << input;
    }
    EXPECT_EQ(TRData::base64(fromHex("fbff")), "+/8="); // the standard alphabet, not the URL one
}

TEST(DataHelpers, Base64LineBreaksFollowTheGroupThatFillsTheLine)
{
    const QByteArray line(57, 'x'); // 57 bytes are 76 characters
    const QString encodedLine = TRData::base64(line);
    ASSERT_EQ(encodedLine.size(), 76);

    EXPECT_EQ(TRData::enbase64EncodingWithLineLength(line, 76), encodedLine + "\n");
    EXPECT_EQ(TRData::enbase64EncodingWithLineLength(line + line, 76), encodedLine + "\n" + encodedLine + "\n");
    const QString withTail = TRData::enbase64EncodingWithLineLength(line + "ab", 76);
    EXPECT_EQ(withTail, encodedLine + "\n" + TRData::base64(line + "ab").mid(76));
    EXPECT_FALSE(withTail.endsWith('\n'));
    EXPECT_FALSE(TRData::enbase64EncodingWithLineLength(line, 0).contains('\n'));
    // A length between groups: the break follows the first group that reaches it.
    EXPECT_EQ(TRData::enbase64EncodingWithLineLength("foobarfoobarfoob", 10), "Zm9vYmFyZm9v\nYmFyZm9vYg==\n");
    EXPECT_EQ(TRData::enbase64EncodingWithLineLength("foobar", 1), "Zm9v\nYmFy\n");
    EXPECT_EQ(TRData::enbase64EncodingWithLineLength(QByteArray(), 76), "");
}

TEST(DataHelpers, HexText)
{
    const QByteArray bytes = fromHex("01ab00ff");
    EXPECT_EQ(TRData::hex(bytes), "01ab00ff");
    EXPECT_EQ(TRData::lowercaseHexDigits(bytes), "01ab00ff");
    EXPECT_EQ(TRData::hashString(bytes), "01ab00ff");
    EXPECT_EQ(TRData::hexPrintable(fromHex("01ab")), "01 ab ");
    EXPECT_EQ(TRData::hexPrintable(QByteArray()), "");
}

TEST(DataHelpers, DataWithHexDigits)
{
    struct Case {
        QString text;
        std::optional<QByteArray> bytes;
    };
    const Case cases[] = {
        {"0aff", fromHex("0aff")}, {"0AFF", fromHex("0aff")}, {"abc", std::nullopt},
        {QString(), std::nullopt}, {"", QByteArray()},        {"az", fromHex("0a")}, // leading digit only
        {"za", fromHex("00")}, // no leading digit
        {" 1", fromHex("00")},     {"-1", fromHex("00")},     {"7g10", fromHex("0710")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TRData::dataWithHexDigits(c.text), c.bytes) << c.text.toStdString();
}

TEST(DataHelpers, ZlibRoundTripsAndReadsOtherWriters)
{
    QByteArray noisy;
    quint32 state = 12345;
    for (int i = 0; i < 300000; ++i) {
        state = state * 1664525u + 1013904223u;
        noisy.append(static_cast<char>(state >> 24));
    }
    const QByteArray inputs[] = {"a", "hello hello hello hello", QByteArray(1 << 20, 'z'), noisy};
    for (const QByteArray& input : inputs) {
        const auto packed = TRData::zlibDeflate(input);
        ASSERT_TRUE(packed.has_value());
        EXPECT_EQ(static_cast<unsigned char>(packed->at(0)), 0x78u); // zlib header, deflate, 32K window
        EXPECT_EQ(TRData::zlibInflate(*packed), input) << input.size();
    }
    EXPECT_LT(TRData::zlibDeflate(QByteArray(1 << 20, 'z'))->size(), 4096);

    // Python's zlib.compress(b"hello").
    EXPECT_EQ(TRData::zlibInflate(fromHex("789ccb48cdc9c90700062c0215")), QByteArray("hello"));
    EXPECT_EQ(TRData::zlibDeflate(QByteArray()), QByteArray());
    EXPECT_EQ(TRData::zlibInflate(QByteArray()), QByteArray());
}

TEST(DataHelpers, ZlibInflateGivesNothingForBrokenStreams)
{
    QByteArray input;
    for (int i = 0; i < 5000; ++i)
        input += "line " + QByteArray::number(i) + " of the log\n";
    const QByteArray packed = *TRData::zlibDeflate(input);
    QByteArray corrupt = packed;
    corrupt[corrupt.size() / 2] = static_cast<char>(corrupt.at(corrupt.size() / 2) ^ 0x55);
    QByteArray badChecksum = packed;
    badChecksum[badChecksum.size() - 1] = static_cast<char>(badChecksum.at(badChecksum.size() - 1) ^ 1);

    const QByteArray broken[] = {
        packed.left(packed.size() - 1), // Adler-32 cut short
        packed.left(packed.size() / 2),
        packed.left(2), // header only
        corrupt,
        badChecksum,
        packed.mid(2), // raw deflate without the zlib header
        QByteArray("not compressed at all"),
    };
    for (std::size_t i = 0; i < std::size(broken); ++i)
        EXPECT_FALSE(TRData::zlibInflate(broken[i]).has_value()) << "case " << i;
}

} // namespace dataHelpersTest
