/*
 * Sends a file or a block of bytes to an FTP server through libcurl or, when no target name is
 * given, lists the folder to test the sign-in. run() blocks its caller until the transfer ends.
 * Meanwhile libcurl calls back into readBody() for data and into watch() for progress, cancelling
 * and stalls, and these share one FtpTransferState on run()'s stack. The flags they leave there
 * let run() give a better reason than libcurl's code alone. The libcurl functions come from a
 * table that may be unavailable, which is checked first.
 */
#include "upload/services/ftp/TRFTPTransfer.h"

#include "foundation/TRLogManager.h"
#include "upload/TRCurlFunctions.h"
#include "upload/TRCurlPut.h"

#include <QBuffer>
#include <QFile>
#include <QUrl>

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace {

using FtpClock = std::chrono::steady_clock;

struct FtpTransferState {
    const std::atomic<bool>* cancelled = nullptr;
    QIODevice* input = nullptr;
    const TRFTPTransfer::Progress* progress = nullptr;
    std::chrono::milliseconds timeout{};
    FtpClock::time_point last = FtpClock::now();
    // Starts at -1 so that the first watch() call, even with 0 bytes moved, counts as a change and
    // starts the stall clock there.
    curl_off_t moved = -1;
    bool timedOut = false;
    bool readFailed = false;
};

// Returning 0 tells libcurl that the input has ended, so a read error must be answered with the
// abort code; otherwise it would pass for a normal end.
size_t readBody(char* buffer, size_t size, size_t count, void* user)
{
    auto* transfer = static_cast<FtpTransferState*>(user);
    const qint64 read = transfer->input->read(buffer, qint64(size * count));
    if (read < 0) {
        transfer->readFailed = true;
        return CURL_READFUNC_ABORT;
    }
    return size_t(read);
}

// Claims every byte as handled, since a smaller count would make libcurl abort. Without a write
// function the listing would go to standard output.
size_t ignoreListing(char*, size_t size, size_t count, void*)
{
    return size * count;
}

// A non-zero return makes libcurl abort the transfer. The time-out measures silence and not the
// total time: with 30 s, a transfer that moves a few bytes every 20 s goes on.
int watch(void* user, curl_off_t downloaded, curl_off_t, curl_off_t, curl_off_t uploaded)
{
    auto* transfer = static_cast<FtpTransferState*>(user);
    if (transfer->cancelled->load())
        return 1;
    const curl_off_t moved = downloaded + uploaded;
    if (moved != transfer->moved) {
        transfer->moved = moved;
        transfer->last = FtpClock::now();
        if (transfer->progress && *transfer->progress && uploaded > 0)
            (*transfer->progress)(std::uint64_t(uploaded));
    } else if (FtpClock::now() - transfer->last > transfer->timeout) {
        transfer->timedOut = true;
        return 1;
    }
    return 0;
}

} // namespace

TRFTPTransfer::TRFTPTransfer(Options options, TRLogManager& log)
    : m_options(std::move(options))
    , m_log(log)
{
}

QString TRFTPTransfer::urlFor(const QString& host, quint16 port, const QString& dir, const std::optional<QString>& name)
{
    QString url = QStringLiteral("ftp://") + (host.isEmpty() ? QStringLiteral("127.0.0.1") : host);
    if (port)
        url += QStringLiteral(":%1").arg(port);
    url += QLatin1Char('/');
    // In an FTP address a plain path starts at the login folder; the encoded slash makes it start
    // at the server's root.
    if (dir.startsWith(QLatin1Char('/')))
        url += QStringLiteral("%2F");
    QStringList parts;
    for (const QString& part : dir.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        parts << QString::fromLatin1(QUrl::toPercentEncoding(part));
    if (name)
        parts << QString::fromLatin1(QUrl::toPercentEncoding(*name));
    else if (!parts.isEmpty())
        parts << QString(); // a folder's listing ends in "/"
    return url + parts.join(QLatin1Char('/'));
}

TRFTPTransfer::Result TRFTPTransfer::run(const std::atomic<bool>& cancelled, const Progress& progress)
{
    const bool listing = !m_options.name;
    m_log.addActivity(listing ? QStringLiteral("Testing FTP credentials") : QStringLiteral("FTP Upload"),
                      TR_LOG_ORIGIN);
    TRError unavailable;
    const TRCurlFunctions* lib = TRCurlPut::library(&unavailable);
    if (!lib) {
        m_log.addError(QStringLiteral("FTP Upload"), unavailable.description, std::nullopt, TR_LOG_ORIGIN);
        return {Outcome::Failed, unavailable.description};
    }
    std::unique_ptr<CURL, void (*)(CURL*)> curl(lib->easyInit(), lib->easyCleanup);
    if (!curl)
        return {Outcome::Failed, QStringLiteral("The FTP library cannot start")};

    FtpTransferState transfer;
    transfer.cancelled = &cancelled;
    transfer.progress = &progress;
    transfer.timeout = m_options.timeout;
    std::unique_ptr<QIODevice> input;
    const QByteArray url = urlFor(m_options.host.trimmed(), m_options.port, m_options.dir, m_options.name).toUtf8();
    const QByteArray user = m_options.user.toUtf8();
    const QByteArray password = m_options.password.toUtf8();
    // Zeroed so that an empty first character later means libcurl wrote no message of its own.
    char error[CURL_ERROR_SIZE] = {};

    CURL* handle = curl.get();
    lib->easySetopt(handle, CURLOPT_URL, url.constData());
    lib->easySetopt(handle, CURLOPT_PROTOCOLS_STR, "ftp");
    lib->easySetopt(handle, CURLOPT_USERNAME, user.constData());
    lib->easySetopt(handle, CURLOPT_PASSWORD, password.constData());
    lib->easySetopt(handle, CURLOPT_ERRORBUFFER, error);
    lib->easySetopt(handle, CURLOPT_NOSIGNAL, 1L);
    lib->easySetopt(handle, CURLOPT_CONNECTTIMEOUT_MS, long(m_options.timeout.count()));
    // This option takes whole seconds, so the time is rounded up and kept at 1 or more: 1500 ms
    // gives 2, and 0 ms gives 1.
    lib->easySetopt(handle, CURLOPT_SERVER_RESPONSE_TIMEOUT,
                     long(std::max<std::int64_t>(1, (m_options.timeout.count() + 999) / 1000)));
    // Progress calls are off by default; without this line watch() would not run, and neither
    // cancelling nor the stall check would work.
    lib->easySetopt(handle, CURLOPT_NOPROGRESS, 0L);
    lib->easySetopt(handle, CURLOPT_XFERINFOFUNCTION, watch);
    lib->easySetopt(handle, CURLOPT_XFERINFODATA, &transfer);
    if (!m_options.passive)
        lib->easySetopt(handle, CURLOPT_FTPPORT, "-");
    if (listing) {
        lib->easySetopt(handle, CURLOPT_DIRLISTONLY, 1L);
        lib->easySetopt(handle, CURLOPT_WRITEFUNCTION, ignoreListing);
    } else {
        // Bytes held in memory take precedence over the source file.
        if (m_options.data) {
            auto buffer = std::make_unique<QBuffer>();
            buffer->setData(*m_options.data);
            input = std::move(buffer);
        } else {
            input = std::make_unique<QFile>(m_options.sourceFile);
        }
        if (!input->open(QIODevice::ReadOnly)) {
            m_log.addError(QStringLiteral("FTP Upload"), QStringLiteral("The file to send cannot be read"),
                           std::nullopt, TR_LOG_ORIGIN);
            return {Outcome::Failed, QStringLiteral("The file to send cannot be read")};
        }
        transfer.input = input.get();
        lib->easySetopt(handle, CURLOPT_UPLOAD, 1L);
        lib->easySetopt(handle, CURLOPT_READFUNCTION, readBody);
        lib->easySetopt(handle, CURLOPT_READDATA, &transfer);
        // The announced size comes from the options and not from the opened input; the same number
        // is compared with the bytes sent once the transfer ends.
        lib->easySetopt(handle, CURLOPT_INFILESIZE_LARGE, curl_off_t(m_options.size));
        lib->easySetopt(handle, CURLOPT_UPLOAD_BUFFERSIZE, 512L * 1024L);
    }

    const CURLcode code = lib->easyPerform(handle);
    // Tested before the result code, because an abort by watch() looks like any other error. A
    // cancel that lands just after a complete transfer is also reported as Cancelled.
    if (cancelled.load())
        return {Outcome::Cancelled, QStringLiteral("Cancelled")};
    curl_off_t sent = 0;
    lib->easyGetinfo(handle, CURLINFO_SIZE_UPLOAD_T, &sent);
    QString message;
    Outcome outcome = Outcome::Failed;
    // A success code is not enough for an upload: the count sent must equal the expected size, or
    // the result is Failed with both numbers in the message.
    if (code == CURLE_OK && (listing || std::uint64_t(sent) == m_options.size)) {
        return {listing ? Outcome::Connected : Outcome::Uploaded, {}};
    } else if (code == CURLE_OK) {
        message = QStringLiteral("Only %1 of %2 bytes were sent").arg(sent).arg(m_options.size);
    } else if (code == CURLE_LOGIN_DENIED) {
        outcome = Outcome::WrongPassword;
        message = QStringLiteral("The FTP server refused the user name or password of user %1").arg(m_options.user);
    } else if (transfer.timedOut) {
        // For libcurl a stall is just an aborted callback, so the flag supplies the real reason; a
        // time-out of 1500 ms is shown as 1.5 s.
        message
            = QStringLiteral("The FTP server did not answer for %1 s").arg(double(m_options.timeout.count()) / 1000.0);
    } else if (transfer.readFailed) {
        message = QStringLiteral("Read -1 bytes from stream");
    } else {
        message = QStringLiteral("%1 (%2)")
                      .arg(QString::fromUtf8(*error ? error : lib->easyStrerror(code)))
                      .arg(int(code));
    }
    m_log.addError(QStringLiteral("FTP Upload"), message, std::nullopt, TR_LOG_ORIGIN);
    return {outcome, message};
}
