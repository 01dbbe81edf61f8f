// The running program's end of the instance socket, fed as any local process of the user may
// feed it: the length, the body and the go-ahead, in pieces of a size the input chooses, by a
// peer that waits for the confirmation as a later start does. Arguments are delivered exactly
// when the stream holds one whole message followed by the go-ahead, and then as the body says;
// every connection ends once its peer has hung up.
#include "platform/TRInstanceChannel.h"
#include "platform/TRInstanceMessage.h"
#include "support/FuzzSandbox.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QtEndian>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

using namespace tavrilen::fuzz;

namespace {
TRInstanceChannel* trChannel = nullptr;
int trDelivered = 0;
QStringList trArguments;
QString trWorkingDirectory;

void trPump()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Runs the program's event loop until the condition holds; a channel that keeps a connection
// longer than this has hung.
template<class Condition> void trPumpUntil(Condition condition)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        FUZZ_CHECK(clock.elapsed() < 5000);
        trPump();
    }
}

class Peer {
public:
    Peer()
    {
        const QByteArray path = QFile::encodeName(trChannel->socketPath());
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()));
        m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        FUZZ_CHECK(m_fd >= 0 && ::connect(m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0);
    }
    ~Peer() { hangUp(); }

    // Sends the bytes in pieces, letting the program read between them; false when it hung up.
    bool send(QByteArrayView bytes, qsizetype piece)
    {
        while (!bytes.isEmpty()) {
            const ssize_t sent = ::send(m_fd, bytes.data(), std::size_t(std::min(piece, bytes.size())), MSG_NOSIGNAL);
            if (sent < 0 && errno != EAGAIN && errno != EINTR)
                return false;
            if (sent > 0)
                bytes = bytes.sliced(sent);
            trPump();
        }
        return true;
    }

    // The program's confirmation, or none when it hung up.
    std::optional<char> answer()
    {
        char byte = 0;
        std::optional<char> result;
        bool over = false;
        trPumpUntil([&] {
            const ssize_t got = ::recv(m_fd, &byte, 1, 0);
            if (got == 1)
                result = byte;
            over = got == 1 || got == 0 || (errno != EAGAIN && errno != EINTR);
            return over;
        });
        return result;
    }

    void hangUp()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd = -1;
};
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    startSandbox(argc, argv);
    trChannel = new TRInstanceChannel(scratchDir() + QStringLiteral("/instance"), 5000);
    if (trChannel->start({}, QStringLiteral("/")) != TRInstanceChannel::Role::Primary)
        propertyFailed("the channel listens", __FILE__, __LINE__);
    QObject::connect(trChannel, &TRInstanceChannel::argumentsReceived,
                     [](const QStringList& arguments, const QString& workingDirectory) {
                         ++trDelivered;
                         trArguments = arguments;
                         trWorkingDirectory = workingDirectory;
                     });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const qsizetype piece = qsizetype(1) << (data[0] % 17);
    const QByteArrayView stream(reinterpret_cast<const char*>(data) + 1, qsizetype(size) - 1);
    trDelivered = 0;

    // What the program must make of the stream.
    std::optional<QByteArrayView> message;
    if (stream.size() >= 4) {
        const quint32 length = qFromBigEndian<quint32>(stream.data());
        if (length >= 4 && length <= TRInstanceChannel::maxMessageBytes && stream.size() - 4 >= qsizetype(length))
            message = stream.first(4 + qsizetype(length));
    }
    QString workingDirectory;
    QStringList arguments;
    const bool whole
        = message && TRInstanceMessage::parse(message->sliced(4).toByteArray(), &workingDirectory, &arguments);

    {
        Peer peer;
        trPumpUntil([] { return trChannel->connectionCount() > 0; });
        if (whole) {
            const QByteArrayView rest = stream.sliced(message->size());
            FUZZ_CHECK(peer.send(*message, piece));
            FUZZ_CHECK(peer.answer() == 'k');
            peer.send(rest, piece);
            peer.hangUp();
            trPumpUntil([] { return trChannel->connectionCount() == 0; });
            const bool goAhead = !rest.isEmpty() && rest.front() == 'g';
            FUZZ_CHECK(trDelivered == (goAhead ? 1 : 0));
            if (goAhead)
                FUZZ_CHECK(trArguments == arguments && trWorkingDirectory == workingDirectory);
            return 0;
        }
        peer.send(stream, piece);
        peer.hangUp();
    }
    trPumpUntil([] { return trChannel->connectionCount() == 0; });
    FUZZ_CHECK(trDelivered == 0);
    return 0;
}
