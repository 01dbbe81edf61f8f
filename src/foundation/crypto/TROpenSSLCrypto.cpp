// The cryptography module: digests, HMACs, AES and random bytes through OpenSSL's libcrypto,
// handed to the program with its first such call.
#include "foundation/TRCryptoFunctions.h"

#include <QtGlobal>

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <climits>
#include <memory>

// The running digest that digestBegin() makes and digestUpdate() and digestFinish() work on;
// deleting it frees the OpenSSL context. The context is null when OpenSSL cannot allocate one,
// which digestBegin() checks.
struct TRDigestState {
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context{EVP_MD_CTX_new(), &EVP_MD_CTX_free};
};

namespace {

using Digest = TRCryptoFunctions::Digest;

// Gives null for a value outside the enumeration; each caller checks for it and reports a failure.
const EVP_MD* algorithm(Digest kind)
{
    switch (kind) {
    case Digest::MD5:
        return EVP_md5();
    case Digest::SHA1:
        return EVP_sha1();
    case Digest::SHA256:
        return EVP_sha256();
    }
    return nullptr;
}

const unsigned char* bytes(const QByteArray& data)
{
    // A null QByteArray has no buffer; OpenSSL wants a valid pointer even for zero bytes.
    static const unsigned char none = 0;
    return data.isEmpty() ? &none : reinterpret_cast<const unsigned char*>(data.constData());
}

QByteArray result(const unsigned char* out, unsigned int length)
{
    return QByteArray(reinterpret_cast<const char*>(out), static_cast<qsizetype>(length));
}

std::optional<QByteArray> digest(Digest kind, const QByteArray& data)
{
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    const EVP_MD* md = algorithm(kind);
    if (!md || EVP_Digest(bytes(data), static_cast<size_t>(data.size()), out, &length, md, nullptr) != 1)
        return std::nullopt;
    return result(out, length);
}

// Ownership passes to the caller, who ends it with digestFree(). On failure the unique_ptr frees
// the half-made state and the caller gets null.
TRDigestState* digestBegin(Digest kind)
{
    auto state = std::make_unique<TRDigestState>();
    const EVP_MD* md = algorithm(kind);
    if (!md || !state->context || EVP_DigestInit_ex(state->context.get(), md, nullptr) != 1)
        return nullptr;
    return state.release();
}

// The size is checked before the cast: as a size_t, -1 would become an enormous length.
bool digestUpdate(TRDigestState* state, const char* data, qsizetype size)
{
    return state && size >= 0 && EVP_DigestUpdate(state->context.get(), data, static_cast<size_t>(size)) == 1;
}

// Finishing closes the digest to further updates but does not free the state: digestFree() is
// still due, after a failure too.
std::optional<QByteArray> digestFinish(TRDigestState* state)
{
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!state || EVP_DigestFinal_ex(state->context.get(), out, &length) != 1)
        return std::nullopt;
    return result(out, length);
}

void digestFree(TRDigestState* state)
{
    delete state;
}

std::optional<QByteArray> hmac(Digest kind, const QByteArray& data, const QByteArray& key)
{
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    const EVP_MD* md = algorithm(kind);
    // HMAC() takes the key length as an int, so a longer key is refused before the cast could cut
    // it.
    if (!md || key.size() > INT_MAX
        || !HMAC(md, bytes(key), static_cast<int>(key.size()), bytes(data), static_cast<size_t>(data.size()), out,
                 &length))
        return std::nullopt;
    return result(out, length);
}

// Runs AES-256-CBC over the whole input in one call, with the PKCS#7 padding OpenSSL applies by
// default. Encrypting adds 1 to 16 bytes: 16 bytes of input give 32, and empty input gives 16.
// Decrypting strips the padding and yields nothing when the input is not whole blocks or the
// padding does not fit.
std::optional<QByteArray> aes256Cbc(bool encrypting, const QByteArray& key, const QByteArray& iv,
                                    const QByteArray& input)
{
    // OpenSSL counts the bytes of one call in an int; a block more comes out of the last.
    if (key.size() != 32 || iv.size() != 16 || input.size() > INT_MAX - 32)
        return std::nullopt;
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    if (!context
        || EVP_CipherInit_ex(context.get(), EVP_aes_256_cbc(), nullptr, bytes(key), bytes(iv), encrypting ? 1 : 0) != 1)
        return std::nullopt;
    // The 32 spare bytes are two blocks, room for the padding block that comes on top of the
    // input's own length.
    QByteArray output(input.size() + 32, Qt::Uninitialized);
    int written = 0;
    int last = 0;
    auto* out = reinterpret_cast<unsigned char*>(output.data());
    if (EVP_CipherUpdate(context.get(), out, &written, bytes(input), static_cast<int>(input.size())) != 1
        || EVP_CipherFinal_ex(context.get(), out + written, &last) != 1)
        return std::nullopt;
    // Only now is the true length known. Encrypting 20 bytes allocates 52: the update writes 16,
    // the final call 16 more behind them, and 32 are kept.
    output.resize(written + last);
    return output;
}

// A count of zero gives an empty array, which is a success and differs from the nullopt of a
// failure. RAND_bytes() takes an int, hence the upper limit.
std::optional<QByteArray> randomBytes(qsizetype count)
{
    if (count < 0 || count > INT_MAX)
        return std::nullopt;
    QByteArray out(count, Qt::Uninitialized);
    if (count > 0 && RAND_bytes(reinterpret_cast<unsigned char*>(out.data()), static_cast<int>(count)) != 1)
        return std::nullopt;
    return out;
}

} // namespace

// Typed exactly as the loader calls it (void* ()), so that the call is well defined; the loader
// hands the table on as const.
extern "C" Q_DECL_EXPORT void* tavrilenCrypto()
{
    // The entries are positional, so their order has to follow TRCryptoFunctions. The table is
    // static because the caller goes on using the pointer after the return.
    static TRCryptoFunctions functions{&digest,     &digestBegin, &digestUpdate, &digestFinish,
                                       &digestFree, &hmac,        &aes256Cbc,    &randomBytes};
    return &functions;
}
