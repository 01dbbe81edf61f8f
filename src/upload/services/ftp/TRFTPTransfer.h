#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

class TRLogManager;

// One FTP attempt through libcurl, run on a worker: in test mode the listing of the folder the
// server shows after login, else the upload of the bytes. The user name and password go to
// libcurl on their own, never inside a URL that a log or an error text could show. Passive
// (EPSV, then PASV) or active (EPRT, then PORT). Success only when libcurl reports the
// transfer complete (the server confirmed it) and every byte was sent. A cancel, or a server
// that moves nothing for the time-out, ends the attempt.
class TRFTPTransfer {
public:
    struct Options {
        QString host;
        quint16 port = 0; // 0: the FTP default
        QString user;
        QString password;
        bool passive = true;
        // Where the file goes: the folder as typed (absolute with a leading "/") and the name;
        // no name only lists.
        QString dir;
        std::optional<QString> name;
        std::optional<QByteArray> data;
        QString sourceFile;
        std::uint64_t size = 0;
        std::chrono::milliseconds timeout{std::chrono::seconds(180)};
    };
    enum class Outcome { Connected, Uploaded, WrongPassword, Failed, Cancelled };
    struct Result {
        Outcome outcome = Outcome::Failed;
        QString message; // never holds the password
    };
    using Progress = std::function<void(std::uint64_t sent)>;

    TRFTPTransfer(Options options, TRLogManager& log);

    Result run(const std::atomic<bool>& cancelled, const Progress& progress);

    // The URL, without credentials: each path segment percent-encoded; an absolute folder
    // starts with "%2F" (the server's root, not the login folder).
    static QString urlFor(const QString& host, quint16 port, const QString& dir, const std::optional<QString>& name);

private:
    Options m_options;
    TRLogManager& m_log;
};
