#pragma once

#include <QByteArray>

#include <optional>

// A digest being computed piece by piece; made and freed by the cryptography module.
struct TRDigestState;

// What the cryptography module does with OpenSSL's libcrypto, as it hands it over with the first
// digest, HMAC, cipher or random bytes. Only that module links libcrypto, whose relocations and
// start-up cost a program waiting in the tray about 1.5 MiB resident. Every call is safe from any
// thread. "Nothing" is OpenSSL's refusal (never a partial or empty stand-in for a result).
struct TRCryptoFunctions {
    enum class Digest { MD5, SHA1, SHA256 };

    // The digest of the bytes.
    std::optional<QByteArray> (*digest)(Digest kind, const QByteArray& data);
    // A digest fed piece by piece: begun (nothing when OpenSSL refuses), fed, finished once, and
    // freed whatever happened.
    TRDigestState* (*digestBegin)(Digest kind);
    bool (*digestUpdate)(TRDigestState* state, const char* bytes, qsizetype size);
    std::optional<QByteArray> (*digestFinish)(TRDigestState* state);
    void (*digestFree)(TRDigestState* state);
    // HMAC (RFC 2104) of the bytes under the key.
    std::optional<QByteArray> (*hmac)(Digest kind, const QByteArray& data, const QByteArray& key);
    // AES-256-CBC with PKCS #7 padding under a 32-byte key and a 16-byte vector; nothing for
    // other sizes, and when decrypting, for input whose padding is wrong.
    std::optional<QByteArray> (*aes256Cbc)(bool encrypting, const QByteArray& key, const QByteArray& iv,
                                           const QByteArray& input);
    // Bytes from OpenSSL's generator, fit for keys and vectors; nothing when it is not seeded.
    std::optional<QByteArray> (*randomBytes)(qsizetype count);
};

// The module's one exported function: the table, filled once.
inline constexpr char trCryptoEntryName[] = "tavrilenCrypto";
