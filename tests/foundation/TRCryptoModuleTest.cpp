// The cryptography module as the program loads it: AES-256-CBC against NIST's example and its
// refusals, random bytes, and digests from many threads at once.
#include "foundation/TRCryptoModule.h"

#include "foundation/DataHelpers.h"
#include "foundation/TRCryptoFunctions.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace crypto_module_test {

// Each case asks for the module first: one that did not load fails the case, never crashes it.
class CryptoModule : public ::testing::Test {
protected:
    // ASSERT_NE ends SetUp when the module gave no table, and gtest then skips the test body, so
    // crypto() is not reached with a null pointer.
    void SetUp() override
    {
        QString why;
        loaded = TRCryptoModule::functions(&why);
        ASSERT_NE(loaded, nullptr) << why.toStdString();
        EXPECT_TRUE(why.isEmpty());
    }
    const TRCryptoFunctions& crypto() const { return *loaded; }

    // Borrowed from the module and not freed here. The first test expects a later call to
    // functions() to return this same pointer.
    const TRCryptoFunctions* loaded = nullptr;
};

// NIST SP 800-38A, F.2.5 (CBC-AES256.Encrypt), its first block.
const QByteArray nistKey = QByteArray::fromHex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
const QByteArray nistIv = QByteArray::fromHex("000102030405060708090a0b0c0d0e0f");
const QByteArray nistPlain = QByteArray::fromHex("6bc1bee22e409f96e93d7e117393172a");
const QByteArray nistCipher = QByteArray::fromHex("f58c4c04d6e5f1ba779eabfb5f7bfbd6");

TEST_F(CryptoModule, IsLoadedOnceAndSaysWhatRefusedWhenACallGaveNothing)
{
    EXPECT_EQ(TRCryptoModule::functions(), loaded);
    EXPECT_EQ(TRCryptoModule::failure(), QStringLiteral("The cryptography library refused the operation"));
}

TEST_F(CryptoModule, AesMatchesNistsExampleAndAddsAWholeBlockOfPadding)
{
    // The 16 bytes of input already fill a block, so padding adds 16 more and the result is 32
    // bytes. NIST's block was made without padding, which is why only the left half is compared
    // with it.
    const auto encrypted = crypto().aes256Cbc(true, nistKey, nistIv, nistPlain);
    ASSERT_TRUE(encrypted.has_value());
    ASSERT_EQ(encrypted->size(), 32);
    EXPECT_EQ(encrypted->left(16), nistCipher);
    EXPECT_EQ(crypto().aes256Cbc(false, nistKey, nistIv, *encrypted), nistPlain);
    // No bytes are one block of padding.
    EXPECT_EQ(crypto().aes256Cbc(true, nistKey, nistIv, QByteArray())->size(), 16);
}

TEST_F(CryptoModule, AesRefusesKeysAndVectorsOfAnotherSizeAndCiphertextThatIsNoWholeBlock)
{
    // A good 32-byte ciphertext, so that each decrypting case below is wrong in one argument only.
    // Cut to 31 bytes, for example, it is no longer a multiple of the 16-byte block.
    const QByteArray block = *crypto().aes256Cbc(true, nistKey, nistIv, nistPlain);
    struct Case {
        const char* what;
        bool encrypting;
        QByteArray key;
        QByteArray iv;
        QByteArray input;
    };
    const Case cases[] = {
        {"a 16-byte key", true, nistKey.left(16), nistIv, nistPlain},
        {"a 33-byte key", true, nistKey + 'x', nistIv, nistPlain},
        {"no vector", true, nistKey, QByteArray(), nistPlain},
        {"a 15-byte vector", false, nistKey, nistIv.left(15), block},
        {"ciphertext cut short", false, nistKey, nistIv, block.left(31)},
        {"no ciphertext", false, nistKey, nistIv, QByteArray()},
    };
    // A refusal has to be nullopt and not an empty array, because an empty array is what
    // decrypting a lone block of padding rightly gives.
    for (const Case& c : cases)
        EXPECT_EQ(crypto().aes256Cbc(c.encrypting, c.key, c.iv, c.input), std::nullopt) << c.what;
}

TEST_F(CryptoModule, RandomBytesComeInTheCountAskedForAndDifferEachTime)
{
    const auto first = crypto().randomBytes(16);
    const auto second = crypto().randomBytes(16);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->size(), 16);
    // Two honest draws of 16 bytes are equal once in 2^128 tries, so this does not fail by chance.
    EXPECT_NE(*first, *second);
    // Zero is a valid count and gives an empty array that is present; a negative count is refused
    // with nullopt.
    EXPECT_EQ(crypto().randomBytes(0), QByteArray());
    EXPECT_EQ(crypto().randomBytes(-1), std::nullopt);
}

TEST_F(CryptoModule, DigestsFedInPiecesFromManyThreadsAtOnceEqualTheWholeOnes)
{
    const QByteArray text = QByteArray(100000, 'z') + "end";
    // Worked out before a thread starts; the threads only read it, so it needs no lock.
    const QByteArray whole = TRData::sha256(text);
    ASSERT_EQ(whole.size(), 32);
    const QByteArray hmac = TRData::hmacSha1(text, "key");
    ASSERT_EQ(hmac.size(), 20);
    std::atomic<int> wrong{0};
    // Holds the threads back until all eight exist, so that their digests overlap instead of
    // running one after another.
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        // The loop counter t is copied because it changes while the thread runs. The rest is
        // captured by reference and outlives the threads, which are joined below.
        threads.emplace_back([&, t] {
            while (!go.load())
                std::this_thread::yield();
            for (int round = 0; round < 20; ++round) {
                const TRCryptoFunctions& functions = crypto();
                TRDigestState* state = functions.digestBegin(TRCryptoFunctions::Digest::SHA256);
                // Pieces of a different size in each thread.
                const qsizetype piece = 997 + t * 131;
                bool fed = state != nullptr;
                // The last piece is shorter: with t = 0, 100 pieces of 997 bytes cover 99,700 of
                // the 100,003, and std::min leaves 303. A failed update ends the loop through fed.
                for (qsizetype at = 0; fed && at < text.size(); at += piece)
                    fed = functions.digestUpdate(state, text.constData() + at, std::min(piece, text.size() - at));
                const auto digest = fed ? functions.digestFinish(state) : std::nullopt;
                // The state is freed on every path, also after digestFinish has given the digest.
                functions.digestFree(state);
                // A digest that failed is nullopt, which never equals whole, so failures are
                // counted together with wrong results.
                if (digest != whole || TRData::hmacSha1(text, "key") != hmac)
                    ++wrong;
            }
        });
    }
    go = true;
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(wrong.load(), 0);
}

} // namespace crypto_module_test
