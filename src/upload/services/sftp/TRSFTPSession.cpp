#include "upload/services/sftp/TRSFTPSession.h"

#include "foundation/TRLogManager.h"
#include "foundation/TRModuleLoader.h"
#include "upload/services/sftp/TRSFTPKnownHosts.h"
#include "upload/services/sftp/TRSSH2Functions.h"

#include <QBuffer>
#include <QFile>
#include <QRegularExpression>

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <climits>
#include <memory>
#include <mutex>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int trStopped = INT_MIN;
const QString trSFTPError = QStringLiteral("SFTP Upload");

// libssh2, loaded (and initialised) with the first SFTP connection.
const TRSSH2Functions* ssh2(QString* why)
{
    static TRModule<const TRSSH2Functions> module(QStringLiteral(TAVRILEN_SSH2_MODULE), trSSH2EntryName);
    return module.get(why);
}

// One attempt's resources, closed in reverse order on every way out.
class Attempt {
public:
    Attempt(const TRSSH2Functions& ssh, const std::atomic<bool>& cancelled, std::chrono::milliseconds timeout)
        : ssh(ssh)
        , m_cancelled(cancelled)
        , m_timeout(timeout)
        , m_last(Clock::now())
    {
    }
    ~Attempt()
    {
        // A cancelled attempt does not wait for the server to say goodbye.
        if (m_cancelled.load() && socket >= 0)
            ::shutdown(socket, SHUT_RDWR);
        if (session) {
            ssh.sessionSetBlocking(session, 1);
            ssh.sessionSetTimeout(session, 2000);
        }
        if (handle)
            ssh.sftpCloseHandle(handle);
        if (sftp)
            ssh.sftpShutdown(sftp);
        if (session) {
            if (handshaken)
                ssh.sessionDisconnect(session, SSH_DISCONNECT_BY_APPLICATION, "Normal Shutdown, Thank you for playing",
                                      "");
            ssh.sessionFree(session);
        }
        if (socket >= 0)
            ::close(socket);
    }

    bool cancelled() const { return m_cancelled.load(); }
    bool timedOut() const { return Clock::now() - m_last > m_timeout; }
    void moved() { m_last = Clock::now(); }

    // Waits in short slices until the socket can go on in the directions given; false on a
    // cancel or when nothing moved for the time-out.
    bool waitFor(short events)
    {
        while (!cancelled() && !timedOut()) {
            pollfd descriptor{socket, events, 0};
            const int ready = ::poll(&descriptor, 1, 100);
            if (ready > 0)
                return true;
            if (ready < 0 && errno != EINTR)
                return false;
        }
        return false;
    }
    bool waitSession()
    {
        const int directions = ssh.sessionBlockDirections(session);
        short events = 0;
        if (directions & LIBSSH2_SESSION_BLOCK_INBOUND)
            events |= POLLIN;
        if (directions & LIBSSH2_SESSION_BLOCK_OUTBOUND)
            events |= POLLOUT;
        return waitFor(events ? events : short(POLLIN | POLLOUT));
    }
    // Repeats a libssh2 call until it is no longer "would block".
    template<class Call> int call(const Call& function)
    {
        for (;;) {
            const int result = function();
            if (result != LIBSSH2_ERROR_EAGAIN) {
                moved();
                return result;
            }
            if (!waitSession())
                return trStopped;
        }
    }
    // The same for calls that answer a pointer.
    template<class T, class Call> T* pointer(const Call& function)
    {
        for (;;) {
            T* result = function();
            if (result || ssh.sessionLastErrno(session) != LIBSSH2_ERROR_EAGAIN) {
                moved();
                return result;
            }
            if (!waitSession())
                return nullptr;
        }
    }

    const TRSSH2Functions& ssh;
    int socket = -1;
    LIBSSH2_SESSION* session = nullptr;
    LIBSSH2_SFTP* sftp = nullptr;
    LIBSSH2_SFTP_HANDLE* handle = nullptr;
    bool handshaken = false;

private:
    const std::atomic<bool>& m_cancelled;
    const std::chrono::milliseconds m_timeout;
    Clock::time_point m_last;
};

std::optional<in_addr> addressOf(const QString& host)
{
    in_addr address{};
    if (TRSFTPSession::isIp(host)) {
        if (::inet_pton(AF_INET, host.toLatin1().constData(), &address) == 1)
            return address;
        return std::nullopt;
    }
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.toUtf8().constData(), nullptr, &hints, &found) != 0 || !found)
        return std::nullopt;
    address = reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr;
    ::freeaddrinfo(found);
    return address;
}

QString sessionError(const TRSSH2Functions& ssh, LIBSSH2_SESSION* session)
{
    char* text = nullptr;
    int length = 0;
    ssh.sessionLastError(session, &text, &length, 0);
    return QString::fromUtf8(text, length);
}

} // namespace

TRSFTPSession::TRSFTPSession(Options options, TRSFTPKnownHosts knownHosts, TRLogManager& log)
    : m_options(std::move(options))
    , m_knownHosts(std::move(knownHosts))
    , m_log(log)
{
}

bool TRSFTPSession::isIp(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral(
        "^([0-9]|[0-9][0-9]|[01][0-9][0-9]|2[0-4][0-9]|25[0-5])(\\.([0-9]|[0-9][0-9]|[01][0-9][0-9]|2[0-4]["
        "0-9]|25[0-5])){3}$"));
    return pattern.match(text).hasMatch();
}

TRSFTPSession::Result TRSFTPSession::run(const std::atomic<bool>& cancelled, const Progress& progress)
{
    QString unavailable;
    const TRSSH2Functions* loaded = ssh2(&unavailable);
    if (!loaded) {
        const QString text = QStringLiteral("The SFTP library could not be loaded: %1").arg(unavailable);
        m_log.addError(trSFTPError, text, std::nullopt, TR_LOG_ORIGIN);
        return Result{Outcome::Failed, text, {}};
    }
    const TRSSH2Functions& ssh = *loaded;
    Attempt attempt(ssh, cancelled, m_options.timeout);
    Result result;
    const auto fail = [&](Outcome outcome, const QString& message) {
        if (cancelled.load()) {
            result.outcome = Outcome::Cancelled;
            result.message = QStringLiteral("Cancelled");
            return result;
        }
        QString text = message;
        if (attempt.timedOut())
            text = QStringLiteral("%1: the server did not answer for %2 s")
                       .arg(message)
                       .arg(double(m_options.timeout.count()) / 1000.0);
        m_log.addError(trSFTPError, text, std::nullopt, TR_LOG_ORIGIN);
        result.outcome = outcome;
        result.message = text;
        return result;
    };
    m_log.addActivity(QStringLiteral("Initiating SFTP connection"), TR_LOG_ORIGIN);

    const auto address = addressOf(m_options.host);
    if (!address)
        return fail(Outcome::Failed, QStringLiteral("No IPv4 address for the host %1").arg(m_options.host));

    attempt.socket = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(m_options.port);
    target.sin_addr = *address;
    int connected = ::connect(attempt.socket, reinterpret_cast<sockaddr*>(&target), sizeof target);
    if (connected != 0 && errno == EINPROGRESS && attempt.waitFor(POLLOUT)) {
        int error = 0;
        socklen_t length = sizeof error;
        ::getsockopt(attempt.socket, SOL_SOCKET, SO_ERROR, &error, &length);
        connected = error == 0 ? 0 : -1;
    }
    if (connected != 0)
        return fail(Outcome::Failed, QStringLiteral("failed to connect to socket!"));
    attempt.moved();

    attempt.session = ssh.sessionInit(nullptr, nullptr, nullptr, nullptr);
    if (!attempt.session)
        return fail(Outcome::Failed, QStringLiteral("can't create SSH session"));
    ssh.sessionSetBlocking(attempt.session, 0);
    if (const int code = attempt.call([&] { return ssh.sessionHandshake(attempt.session, attempt.socket); }); code != 0)
        return fail(Outcome::Failed, QStringLiteral("failed to establish SSH session : error code %1").arg(code));
    attempt.handshaken = true;

    // The server's key, before anything secret is sent.
    const char* hash = ssh.hostkeyHash(attempt.session, LIBSSH2_HOSTKEY_HASH_SHA256);
    if (!hash)
        return fail(Outcome::Failed, QStringLiteral("The server's key cannot be read"));
    QByteArray base64 = QByteArray(hash, 32).toBase64(QByteArray::OmitTrailingEquals);
    result.fingerprint = QStringLiteral("SHA256:") + QString::fromLatin1(base64);
    m_log.addActivity(QStringLiteral("SFTP Fingerprint: %1").arg(result.fingerprint), TR_LOG_ORIGIN);
    const auto check = m_knownHosts.check(m_options.host, m_options.port, result.fingerprint);
    if (!check.accepted)
        return fail(
            Outcome::HostKeyChanged,
            QStringLiteral("The key of the server %1 port %2 has changed: it was %3 and is now %4. The "
                           "connection was refused; if the server's key really changed, remove the server "
                           "from %5.")
                .arg(m_options.host)
                .arg(m_options.port)
                .arg(check.known.value_or(QString()), result.fingerprint, QStringLiteral("sftp_known_hosts.json")));

    const QByteArray user = m_options.user.toUtf8();
    if (const char* methods = attempt.pointer<char>(
            [&] { return ssh.userauthList(attempt.session, user.constData(), unsigned(user.size())); }))
        m_log.addActivity(QStringLiteral("SFTP Auth methods: %1").arg(QString::fromUtf8(methods)), TR_LOG_ORIGIN);

    if (m_options.keyFile) {
        const QByteArray keyFile = QFile::encodeName(*m_options.keyFile);
        const int code = attempt.call([&] {
            return ssh.userauthPublickeyFromFile(attempt.session, user.constData(), unsigned(user.size()), nullptr,
                                                 keyFile.constData(), nullptr);
        });
        if (code == LIBSSH2_ERROR_FILE)
            return fail(Outcome::KeyUnreadable,
                        QStringLiteral("Authentication by public key failed: the key file cannot be read (an OpenSSH, "
                                       "PEM or PKCS#8 private key without a pass phrase is needed)"));
        if (code != 0)
            return fail(code == trStopped ? Outcome::Failed : Outcome::KeyRefused,
                        QStringLiteral("Authentication by public key failed: the server refused the key of user %1")
                            .arg(m_options.user));
        m_log.addActivity(QStringLiteral("SFTP: Authentication succeeded"), TR_LOG_ORIGIN);
    } else {
        const QByteArray password = m_options.password.toUtf8();
        const int code = attempt.call([&] {
            return ssh.userauthPassword(attempt.session, user.constData(), unsigned(user.size()), password.constData(),
                                        unsigned(password.size()), nullptr);
        });
        if (code != 0)
            return fail(code == LIBSSH2_ERROR_AUTHENTICATION_FAILED ? Outcome::WrongPassword : Outcome::Failed,
                        QStringLiteral("Authentication by password failed: the server refused the password of user %1")
                            .arg(m_options.user));
    }
    m_log.addActivity(QStringLiteral("SFTP connection successful"), TR_LOG_ORIGIN);
    if (!m_options.remotePath) {
        result.outcome = Outcome::Connected;
        return result;
    }

    attempt.sftp = attempt.pointer<LIBSSH2_SFTP>([&] { return ssh.sftpInit(attempt.session); });
    if (!attempt.sftp)
        return fail(Outcome::Failed, QStringLiteral("Unable to init SFTP session"));
    const QByteArray remote = m_options.remotePath->toUtf8();
    attempt.handle = attempt.pointer<LIBSSH2_SFTP_HANDLE>([&] {
        return ssh.sftpOpen(attempt.sftp, remote.constData(), unsigned(remote.size()),
                            LIBSSH2_FXF_WRITE | LIBSSH2_FXF_CREAT | LIBSSH2_FXF_TRUNC, 0644, LIBSSH2_SFTP_OPENFILE);
    });
    if (!attempt.handle)
        return fail(
            Outcome::Failed,
            QStringLiteral("Unable to open file with SFTP: %1").arg(sessionError(attempt.ssh, attempt.session)));

    std::unique_ptr<QIODevice> input;
    if (m_options.data) {
        auto buffer = std::make_unique<QBuffer>();
        buffer->setData(*m_options.data);
        input = std::move(buffer);
    } else {
        input = std::make_unique<QFile>(m_options.sourceFile);
    }
    if (!input->open(QIODevice::ReadOnly))
        return fail(Outcome::Failed, QStringLiteral("The file to send cannot be read"));

    QByteArray buffer(int(chunkSize), Qt::Uninitialized);
    std::uint64_t written = 0;
    for (;;) {
        if (cancelled.load())
            return fail(Outcome::Cancelled, {});
        const qint64 read = input->read(buffer.data(), chunkSize);
        if (read < 0)
            return fail(Outcome::Failed, QStringLiteral("Read -1 bytes from stream"));
        if (read == 0)
            break;
        qint64 offset = 0;
        while (offset < read) {
            const int sent = attempt.call(
                [&] { return int(ssh.sftpWrite(attempt.handle, buffer.constData() + offset, size_t(read - offset))); });
            if (sent < 0)
                return fail(Outcome::Failed, QStringLiteral("The server did not take the file: %1")
                                                 .arg(sessionError(attempt.ssh, attempt.session)));
            offset += sent;
            written += std::uint64_t(sent);
            progress(written);
        }
    }
    // The file is complete only once the server has closed it.
    const int closed = attempt.call([&] { return ssh.sftpCloseHandle(attempt.handle); });
    attempt.handle = nullptr;
    if (closed != 0)
        return fail(
            Outcome::Failed,
            QStringLiteral("The server did not close the file: %1").arg(sessionError(attempt.ssh, attempt.session)));
    result.outcome = Outcome::Uploaded;
    return result;
}
