#pragma once

#include <QString>

struct TRCryptoFunctions;

// OpenSSL's digests, HMACs, ciphers and random bytes, loaded from their module with the first
// call from any thread.
namespace TRCryptoModule {
// The domain of errors for a call that gave nothing.
inline const QString errorDomain = QStringLiteral("TRCryptoModule");
// The module's functions, or nullptr with the reason (for the user) in `why`.
const TRCryptoFunctions* functions(QString* why = nullptr);
// Why a call through the module gave nothing: the module could not be loaded, or OpenSSL
// refused the operation.
QString failure();
} // namespace TRCryptoModule
