#include "platform/TRInstanceChannel.h"

#include "foundation/TRFolders.h"
#include "platform/TRInstanceMessage.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QtEndian>

#include <fcntl.h>
#include <malloc.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {
constexpr char trChannelReceived = 'k'; // the running program has the whole message
constexpr char trChannelGoAhead = 'g'; // the later start still waits: carry it out
// What one connection's socket may hold before it is read: the reader takes it as it comes.
constexpr qint64 trChannelReadBuffer = 64 * 1024;
// A message buffer at least this large is worth giving back to the system once it is freed.
constexpr qsizetype trChannelLargeBuffer = 256 * 1024;

// The user id of the process at the other end of a local socket; -1 when unknown.
long trPeerUid(qintptr descriptor)
{
    struct ucred credentials { };
    socklen_t length = sizeof(credentials);
    if (::getsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return -1;
    return static_cast<long>(credentials.uid);
}

} // namespace

// The later start's end of the channel, on a plain socket: a start that only hands its
// arguments over needs no application object and no display.
class TRInstanceChannel::Client {
public:
    enum class Io { Done, TimedOut, HungUp };

    ~Client()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }

    // False when nobody accepts now (no socket, nobody listening, or the queue is full).
    bool connect(const QString& path)
    {
        const QByteArray native = QFile::encodeName(path);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (std::size_t(native.size()) >= sizeof(address.sun_path))
            return false;
        std::memcpy(address.sun_path, native.constData(), std::size_t(native.size()));
        m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        return m_fd >= 0 && ::connect(m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    }

    Io write(const char* data, std::size_t length, const QDeadlineTimer& deadline)
    {
        while (length > 0) {
            const ssize_t sent = ::send(m_fd, data, length, MSG_NOSIGNAL);
            if (sent > 0) {
                data += sent;
                length -= std::size_t(sent);
            } else if (errno == EAGAIN || errno == EINTR) {
                if (const Io waited = wait(POLLOUT, deadline); waited != Io::Done)
                    return waited;
            } else {
                return Io::HungUp;
            }
        }
        return Io::Done;
    }

    Io read(char* byte, const QDeadlineTimer& deadline)
    {
        for (;;) {
            const ssize_t got = ::recv(m_fd, byte, 1, 0);
            if (got == 1)
                return Io::Done;
            if (got == 0 || (errno != EAGAIN && errno != EINTR))
                return Io::HungUp;
            if (const Io waited = wait(POLLIN, deadline); waited != Io::Done)
                return waited;
        }
    }

private:
    Io wait(short events, const QDeadlineTimer& deadline)
    {
        pollfd polled{m_fd, events, 0};
        const int ready = ::poll(&polled, 1, int(qMax<qint64>(0, deadline.remainingTime())));
        if (ready < 0 && errno == EINTR)
            return Io::Done; // try again
        if (ready <= 0)
            return Io::TimedOut;
        return Io::Done; // ready, or hung up: the next call tells
    }

    int m_fd = -1;
};

// One connection of a later start, from its first byte to the hand-over or the hang-up.
// Belongs to its socket; the socket is deleted once the exchange is over.
class TRInstanceChannel::Connection : public QObject {
public:
    Connection(TRInstanceChannel& channel, QLocalSocket* socket, int timeoutMs)
        : QObject(socket)
        , m_channel(channel)
        , m_socket(socket)
    {
        m_channel.m_open.append(this);
        m_socket->setReadBufferSize(trChannelReadBuffer);
        connect(m_socket, &QLocalSocket::readyRead, this, [this] { read(); });
        connect(m_socket, &QLocalSocket::disconnected, this, [this] {
            read(); // what arrived before the hang-up
            end();
        });
        m_deadline.setSingleShot(true);
        connect(&m_deadline, &QTimer::timeout, this, [this] { end(); });
        m_deadline.start(timeoutMs);
        // A later start writes its message at once and answers at once: a peer that goes quiet
        // is hung up on long before a start gives up, so idle peers cannot keep starts out.
        m_idle.setSingleShot(true);
        connect(&m_idle, &QTimer::timeout, this, [this] { idleTimedOut(); });
        m_idle.start(idleTimeoutMs(timeoutMs));
        // However it trickles, a peer has this long for its whole message: a later start sends
        // it at once, so a slow peer cannot hold a place for the whole answer time.
        m_message.setSingleShot(true);
        connect(&m_message, &QTimer::timeout, this, [this] { messageTimedOut(); });
        m_message.start(messageTimeoutMs(timeoutMs));
        m_age.start();
        m_idleMs = idleTimeoutMs(timeoutMs);
        read();
    }

    ~Connection() override
    {
        if (!m_ended)
            m_channel.connectionEnded(this, m_largestBuffer);
    }

    // Nothing has come from the peer yet: the first to make room for a newcomer.
    bool silent() const { return !m_ended && !m_heard; }
    // Longer than a later start takes without its whole message having come: the next to make room.
    bool lagging() const { return !m_ended && !m_received && m_age.elapsed() >= m_idleMs; }

    // Hangs up; whatever was not confirmed is dropped.
    void end()
    {
        if (m_ended)
            return;
        m_ended = true;
        m_deadline.stop();
        m_idle.stop();
        m_message.stop();
        m_body = QByteArray();
        m_arguments.clear();
        m_socket->abort();
        m_socket->deleteLater();
        m_channel.connectionEnded(this, m_largestBuffer);
    }

private:
    void read()
    {
        if (m_ended)
            return;
        if (m_socket->bytesAvailable() > 0) {
            m_heard = true;
            m_idle.start();
        }
        if (!m_received) {
            if (m_expected < 0) {
                if (m_socket->bytesAvailable() < qint64(sizeof(quint32)))
                    return;
                uchar header[sizeof(quint32)];
                m_socket->read(reinterpret_cast<char*>(header), sizeof(header));
                const quint32 length = qFromBigEndian<quint32>(header);
                if (length < sizeof(quint32) || length > maxMessageBytes) {
                    end();
                    return;
                }
                m_expected = length;
                m_body.reserve(qMin<qint64>(length, trChannelReadBuffer));
            }
            // Only what has arrived: QIODevice::read(n) makes room for n bytes first, and n is
            // what the peer announced.
            const qint64 missing = qMin(m_expected - m_body.size(), m_socket->bytesAvailable());
            if (missing > 0)
                m_body.append(m_socket->read(missing));
            if (m_body.size() < m_expected)
                return;
            m_largestBuffer = qMax(m_largestBuffer, m_body.capacity());
            const bool parsed = TRInstanceMessage::parse(m_body, &m_workingDirectory, &m_arguments);
            m_body = QByteArray();
            if (!parsed) {
                end();
                return;
            }
            m_received = true;
            m_message.stop();
            m_socket->putChar(trChannelReceived);
            m_socket->flush();
        }
        if (m_socket->bytesAvailable() < 1)
            return;
        char answer = 0;
        m_socket->getChar(&answer);
        if (answer != trChannelGoAhead) {
            end();
            return;
        }
        const QStringList arguments = std::exchange(m_arguments, {});
        const QString workingDirectory = m_workingDirectory;
        TRInstanceChannel& channel = m_channel;
        end();
        emit channel.argumentsReceived(arguments, workingDirectory);
    }

    static int idleTimeoutMs(int timeoutMs) { return qBound(100, timeoutMs / 12, 500); }
    static int messageTimeoutMs(int timeoutMs) { return qBound(500, timeoutMs / 4, 1500); }

    void messageTimedOut()
    {
        if (m_ended || m_received)
            return;
        // What the kernel holds for this busy program is read first: it may complete the message.
        read();
        if (!m_received)
            end();
    }

    void idleTimedOut()
    {
        if (m_ended)
            return;
        // Bytes the kernel holds but this busy program has not been told of yet are progress.
        int pending = 0;
        if (m_socket->bytesAvailable() > 0
            || (::ioctl(int(m_socket->socketDescriptor()), FIONREAD, &pending) == 0 && pending > 0)) {
            m_idle.start();
            read();
            return;
        }
        end();
    }

    TRInstanceChannel& m_channel;
    QLocalSocket* m_socket;
    QTimer m_deadline;
    QTimer m_idle;
    QTimer m_message;
    QElapsedTimer m_age;
    int m_idleMs = 0;
    bool m_heard = false;
    QByteArray m_body;
    qint64 m_expected = -1; // -1: the length has not arrived yet
    qsizetype m_largestBuffer = 0;
    bool m_received = false;
    bool m_ended = false;
    QString m_workingDirectory;
    QStringList m_arguments;
};

QString TRInstanceChannel::defaultSocketPath()
{
    QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtime.isEmpty() || !QFileInfo(runtime).isDir())
        runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation); // a private fallback
    return runtime + QLatin1Char('/') + TRFolders::productName() + QStringLiteral("/instance");
}

TRInstanceChannel::TRInstanceChannel(const QString& socketPath, int answerTimeoutMs, QObject* parent)
    : QObject(parent)
    , m_socketPath(socketPath)
    , m_answerTimeoutMs(answerTimeoutMs)
{
}

TRInstanceChannel::~TRInstanceChannel()
{
    // The connections end with the server, while this object is still whole.
    m_server.reset();
    if (m_lockFd >= 0)
        ::close(m_lockFd);
}

TRInstanceChannel::Role TRInstanceChannel::start(const QStringList& arguments, const QString& workingDirectory)
{
    const Role role = claim(arguments, workingDirectory);
    return role == Role::Primary && !listen() ? Role::Alone : role;
}

TRInstanceChannel::Role TRInstanceChannel::claim(const QStringList& arguments, const QString& workingDirectory)
{
    if (!TRFolders::ensureDir(QFileInfo(m_socketPath).absolutePath(), 0700))
        return Role::Alone;
    // The lock is the running program's: the kernel releases it when that process ends, however
    // it ends. It is never handed to programs started from this one.
    m_lockFd = ::open(QFile::encodeName(lockPath()).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (m_lockFd < 0)
        return Role::Alone;
    const auto giveUp = [this](Role role) {
        ::close(m_lockFd);
        m_lockFd = -1;
        return role;
    };
    const QDeadlineTimer deadline(m_answerTimeoutMs);
    const QByteArray message = TRInstanceMessage::compose(arguments, workingDirectory);
    for (;;) {
        if (::flock(m_lockFd, LOCK_EX | LOCK_NB) == 0)
            return Role::Primary;
        if (errno != EWOULDBLOCK && errno != EINTR)
            return giveUp(Role::Alone);
        // A program runs. It may not listen yet (it has only just started), or be too busy to
        // accept: it is asked again until the deadline, and never replaced.
        if (message.size() > qsizetype(maxMessageBytes))
            return giveUp(Role::TooLong);
        Client client;
        if (client.connect(m_socketPath)) {
            // A program that hangs up before it has the message (it serves its most already)
            // carries nothing out: it is asked again.
            if (const std::optional<Role> role = forward(client, message, deadline))
                return giveUp(*role);
        }
        if (deadline.hasExpired())
            return giveUp(Role::NoAnswer);
        QThread::msleep(20);
    }
}

bool TRInstanceChannel::listen()
{
    if (m_lockFd < 0 || m_server)
        return false;
    // A socket left by a program that ended without closing it is removed. Were the socket not
    // to listen, the lock is still held, so that later starts wait for this program.
    QLocalServer::removeServer(m_socketPath);
    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_socketPath)) {
        m_server.reset();
        return false;
    }
    connect(m_server.get(), &QLocalServer::newConnection, this, &TRInstanceChannel::onNewConnection);
    return true;
}

std::optional<TRInstanceChannel::Role> TRInstanceChannel::forward(Client& client, const QByteArray& message,
                                                                  const QDeadlineTimer& deadline)
{
    using Io = Client::Io;
    const auto failed = [](Io io) { return io == Io::HungUp ? std::nullopt : std::optional(Role::NoAnswer); };
    uchar header[sizeof(quint32)];
    qToBigEndian<quint32>(quint32(message.size()), header);
    if (const Io sent = client.write(reinterpret_cast<const char*>(header), sizeof(header), deadline); sent != Io::Done)
        return failed(sent);
    if (const Io sent = client.write(message.constData(), std::size_t(message.size()), deadline); sent != Io::Done)
        return failed(sent);
    char answer = 0;
    // The program drops what it did not confirm in time.
    if (const Io read = client.read(&answer, deadline); read != Io::Done)
        return failed(read);
    if (answer != trChannelReceived)
        return Role::NoAnswer;
    // The program has it all and waits for this byte: once it is on its way the hand-over is done.
    const char goAhead = trChannelGoAhead;
    return client.write(&goAhead, 1, QDeadlineTimer(m_answerTimeoutMs)) == Io::Done ? Role::Forwarded : Role::NoAnswer;
}

void TRInstanceChannel::onNewConnection()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        const bool ours = trPeerUid(socket->socketDescriptor()) == static_cast<long>(::getuid());
        if (ours && m_connections >= maxConnections) {
            // Full: a peer that has not said a word yet, the longest served, makes room; else
            // the longest served whose message is overdue (it trickles).
            auto quiet = std::find_if(m_open.cbegin(), m_open.cend(), [](const Connection* connection) {
                return connection->silent();
            });
            if (quiet == m_open.cend())
                quiet = std::find_if(m_open.cbegin(), m_open.cend(),
                                     [](const Connection* connection) { return connection->lagging(); });
            if (quiet != m_open.cend())
                (*quiet)->end();
        }
        if (!ours || m_connections >= maxConnections) {
            m_trimPending = true;
            socket->abort();
            delete socket;
            continue;
        }
        ++m_connections;
        new Connection(*this, socket, 2 * m_answerTimeoutMs);
    }
}

void TRInstanceChannel::connectionEnded(Connection* connection, qsizetype bufferedBytes)
{
    m_open.removeOne(connection);
    --m_connections;
    if (bufferedBytes >= trChannelLargeBuffer)
        m_trimPending = true;
    // After a long message or a flood the freed memory goes back to the system, not only to
    // the allocator's free lists.
    if (m_connections == 0 && m_trimPending) {
        m_trimPending = false;
        QTimer::singleShot(0, this, [] { ::malloc_trim(0); });
    }
}
