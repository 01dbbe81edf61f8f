#pragma once

#include "upload/services/sftp/TRSFTPKnownHosts.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

class TRLogManager;

// One SFTP attempt through libssh2 (OpenSSL), run on a worker: connect over IPv4, check the
// server's key against the known hosts, sign in with the password or the key file, and (unless
// only testing) write the file in chunks. Non-blocking underneath: every wait is cut into short
// slices, so a cancel takes effect between chunks and within any wait, and a server that moves
// nothing for the time-out ends the attempt.
class TRSFTPSession {
public:
    struct Options {
        QString host;
        quint16 port = 22;
        QString user;
        QString password;
        // Signs in with this private key file (OpenSSH, PEM or PKCS#8, no pass phrase) instead.
        std::optional<QString> keyFile;
        // Where the file goes; none only connects and signs in.
        std::optional<QString> remotePath;
        // The bytes to send: in memory, or the file.
        std::optional<QByteArray> data;
        QString sourceFile;
        std::chrono::milliseconds timeout{std::chrono::seconds(180)};
    };
    enum class Outcome {
        Connected, // test mode
        Uploaded,
        Failed,
        WrongPassword,
        KeyRefused,
        KeyUnreadable,
        HostKeyChanged,
        Cancelled,
    };
    struct Result {
        Outcome outcome = Outcome::Failed;
        // For the log and the user; never holds a secret.
        QString message;
        QString fingerprint;
    };
    // Bytes the server accepted so far (called on the worker).
    using Progress = std::function<void(std::uint64_t written)>;

    // The buffer of one write: large enough that libssh2 keeps several packets in flight.
    static constexpr qint64 chunkSize = 262144;

    TRSFTPSession(Options options, TRSFTPKnownHosts knownHosts, TRLogManager& log);

    Result run(const std::atomic<bool>& cancelled, const Progress& progress);

    // Whether the text is a dotted IPv4 address (0 to 255 each, up to three digits).
    static bool isIp(const QString& text);

private:
    Options m_options;
    const TRSFTPKnownHosts m_knownHosts;
    TRLogManager& m_log;
};
