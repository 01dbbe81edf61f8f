#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

// A four-character code as one number, the first character in the high byte ('ftp ').
constexpr std::uint32_t trFourCharCode(const char (&code)[5])
{
    return (std::uint32_t(std::uint8_t(code[0])) << 24) | (std::uint32_t(std::uint8_t(code[1])) << 16)
           | (std::uint32_t(std::uint8_t(code[2])) << 8) | std::uint32_t(std::uint8_t(code[3]));
}

// The user's keyring, where account passwords and tokens live. Generic entries are filed under
// a service and an account; internet entries under a server, an account, a path, a port and a
// protocol (a four-character code such as 'ftp ', 'ftps', 'http').
class TRKeychain {
public:
    enum class Status {
        Ok,
        NotFound,
        // The keyring exists but is locked: nothing was read or written. unlockAsync() asks
        // the desktop to unlock it without blocking the caller.
        KeyringLocked,
        // No Secret Service answers on the session bus, or it has no default keyring.
        NoKeyring,
        Failed,
    };

    struct Result {
        Status status = Status::Failed;
        QString password; // with Ok from a find
        QString message; // what went wrong, for the user and the log

        bool ok() const { return status == Status::Ok; }
    };

    struct InternetKey {
        QString server;
        QString account;
        QString path;
        int port = 0;
        std::uint32_t protocol = 0;
    };

    static QString fourCharText(std::uint32_t code);

    static constexpr std::uint32_t protocolFTP = trFourCharCode("ftp ");
    static constexpr std::uint32_t protocolFTPAccount = trFourCharCode("ftpa");
    static constexpr std::uint32_t protocolFTPS = trFourCharCode("ftps");
    static constexpr std::uint32_t protocolHTTP = trFourCharCode("http");

    virtual ~TRKeychain() = default;

    virtual Result findGenericPassword(const QString& service, const QString& account) = 0;
    // Adds the entry, or replaces the password of the one filed under the same names.
    virtual Result storeGenericPassword(const QString& service, const QString& account, const QString& password) = 0;
    virtual Result deleteGenericPassword(const QString& service, const QString& account) = 0;

    // A lookup with protocol 'ftp ' that finds nothing tries 'ftpa' too.
    virtual Result findInternetPassword(const InternetKey& key) = 0;
    virtual Result storeInternetPassword(const InternetKey& key, const QString& password) = 0;
    virtual Result deleteInternetPassword(const InternetKey& key) = 0;

    // Asks the desktop to unlock the default keyring; the callback runs on the calling
    // thread's event loop with true once it is unlocked.
    virtual void unlockAsync(std::function<void(bool unlocked)> done) = 0;
};
