#pragma once

#include "upload/services/s3/TRS3WithCredsExport.h"

#include <QByteArray>
#include <QString>

#include <optional>

// The password-protected S3 settings file: Base64 text of a 16-byte initialisation vector and
// the AES-256-CBC (PKCS #7) ciphertext of the pretty-printed JSON array holding the account;
// the key is the SHA-256 of the password. Also reads the older form: AES-256-CBC with a zero
// vector under the password's bytes padded to 32, holding ten fields separated by "::", the
// ninth a marker that shows the password opened the file. Written with mode 0600.
class TRS3SettingsFile {
public:
    enum class Status { Loaded, WrongPassword, Unreadable, NoAccount };
    struct Loaded {
        Status status = Status::Unreadable;
        std::optional<TRS3WithCredsExport::Fields> fields;
        QString error;
    };

    // The suggested file name.
    static inline const QString suggestedName = QStringLiteral("amazon_s3_prefs.tavrilen");
    // The older form's marker (19 characters).
    static inline const QString legacyMarker = QStringLiteral("TavrilenS3Settings!");
    // A file holds one account in a few hundred bytes; a larger file than this is refused unread.
    static constexpr qint64 maximumFileSize = 1024 * 1024;

    // The file's text; empty when the random vector or the cipher cannot be had (the
    // cryptography module is missing): never a file that would not open.
    static QByteArray encrypt(const QByteArray& plaintext, const QString& password);
    static std::optional<QByteArray> decrypt(const QByteArray& fileText, const QString& password);
    static std::optional<QString> decryptLegacy(const QByteArray& fileText, const QString& password);
    // The older form, for tests of the reader.
    static QByteArray encryptLegacy(const QString& plaintext, const QString& password);

    // Writes the account's copy to the file; false with the reason (nothing is written when it
    // cannot be encrypted).
    static bool write(const TRS3WithCredsExport& account, const QString& path, const QString& password, QString* error);
    // Unreadable, with the reason, when the cryptography module cannot be loaded.
    static Loaded read(const QString& path, const QString& password);
    static Loaded readText(const QByteArray& fileText, const QString& password);
};
