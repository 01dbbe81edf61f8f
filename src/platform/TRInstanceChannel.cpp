#include "platform/TRInstanceChannel.h"

#include "foundation/TRFolders.h"

#include <QDataStream>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>

#include <sys/socket.h>
#include <unistd.h>

namespace {
constexpr quint32 trChannelMagic = 0x54524131; // "TRA1"
constexpr char trChannelAnswer = 'k';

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

TRInstanceChannel::~TRInstanceChannel() = default;

TRInstanceChannel::Role TRInstanceChannel::start(const QStringList& arguments, const QString& workingDirectory)
{
    if (!TRFolders::ensureDir(QFileInfo(m_socketPath).absolutePath(), 0700))
        return Role::Alone;
    // Two starts at the same moment must not both decide that they are the first.
    QLockFile lock(m_socketPath + QStringLiteral(".lock"));
    lock.setStaleLockTime(0);
    if (!lock.tryLock(m_answerTimeoutMs))
        return Role::NoAnswer;

    QLocalSocket socket;
    socket.connectToServer(m_socketPath);
    if (socket.waitForConnected(m_answerTimeoutMs))
        return forward(socket, arguments, workingDirectory);

    // Nobody listens: a socket left by a program that ended without closing it is removed.
    QLocalServer::removeServer(m_socketPath);
    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_socketPath)) {
        m_server.reset();
        return Role::Alone;
    }
    connect(m_server.get(), &QLocalServer::newConnection, this, &TRInstanceChannel::onNewConnection);
    return Role::Primary;
}

TRInstanceChannel::Role TRInstanceChannel::forward(QLocalSocket& socket, const QStringList& arguments,
                                                   const QString& workingDirectory)
{
    QByteArray message;
    QDataStream out(&message, QIODevice::WriteOnly);
    out << trChannelMagic << workingDirectory << arguments;
    QByteArray framed;
    QDataStream frame(&framed, QIODevice::WriteOnly);
    frame << message;
    socket.write(framed);
    if (!socket.waitForBytesWritten(m_answerTimeoutMs))
        return Role::NoAnswer;
    while (socket.bytesAvailable() < 1) {
        if (!socket.waitForReadyRead(m_answerTimeoutMs))
            return Role::NoAnswer;
    }
    char answer = 0;
    socket.getChar(&answer);
    return answer == trChannelAnswer ? Role::Forwarded : Role::NoAnswer;
}

void TRInstanceChannel::onNewConnection()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (trPeerUid(socket->socketDescriptor()) != static_cast<long>(::getuid())) {
            socket->abort();
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readMessage(socket); });
        readMessage(socket);
    }
}

void TRInstanceChannel::readMessage(QLocalSocket* socket)
{
    QDataStream in(socket);
    in.startTransaction();
    QByteArray message;
    in >> message;
    if (!in.commitTransaction())
        return; // not all of it yet
    QDataStream body(message);
    quint32 magic = 0;
    QString workingDirectory;
    QStringList arguments;
    body >> magic >> workingDirectory >> arguments;
    if (magic != trChannelMagic || body.status() != QDataStream::Ok) {
        socket->abort();
        return;
    }
    socket->putChar(trChannelAnswer);
    socket->flush();
    socket->disconnectFromServer();
    emit argumentsReceived(arguments, workingDirectory);
}
