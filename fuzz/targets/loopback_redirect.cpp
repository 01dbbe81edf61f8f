// The listener a sign-in's browser comes back to (http://127.0.0.1:PORT/...), fed as any local
// process or web page may feed it: the bytes of a request over TCP in pieces of a size the input
// chooses, then the end of the stream. Whatever arrives, the listener answers with one of its
// statuses or hangs up, never crashes or waits for ever, and reports a redirect only for a
// complete GET of an address the sign-in accepts, on this computer.
#include "support/FuzzSandbox.h"
#include "upload/TRLoopbackRedirectListener.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QUrlQuery>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

using namespace tavrilen::fuzz;

namespace {
TRLoopbackRedirectListener* trListener = nullptr;
QList<QUrl> trRedirects;

void trPump()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Sends the request in pieces, ends the stream and reads the answer until the listener hangs up.
QByteArray trExchange(quint16 port, QByteArrayView request, qsizetype piece)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    FUZZ_CHECK(fd >= 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const int connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
    FUZZ_CHECK(connected == 0 || errno == EINPROGRESS);
    QElapsedTimer clock;
    clock.start();
    QByteArray answer;
    bool hungUp = false;
    char buffer[4096];
    const auto read = [&] {
        for (;;) {
            const ssize_t got = ::recv(fd, buffer, sizeof(buffer), 0);
            if (got > 0)
                answer.append(buffer, got);
            else if (got == 0 || (errno != EAGAIN && errno != EINTR))
                hungUp = true;
            if (got <= 0)
                return;
        }
    };
    while (!request.isEmpty() && !hungUp) {
        FUZZ_CHECK(clock.elapsed() < 5000);
        const ssize_t sent = ::send(fd, request.data(), std::size_t(std::min(piece, request.size())), MSG_NOSIGNAL);
        if (sent < 0 && errno != EAGAIN && errno != EINTR && errno != ENOTCONN)
            break; // the listener hung up after answering
        if (sent > 0)
            request = request.sliced(sent);
        trPump();
        read();
    }
    ::shutdown(fd, SHUT_WR);
    while (!hungUp) {
        FUZZ_CHECK(clock.elapsed() < 5000);
        trPump();
        read();
    }
    ::close(fd);
    return answer;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    startSandbox(argc, argv);
    trListener = new TRLoopbackRedirectListener;
    QObject::connect(trListener, &TRLoopbackRedirectListener::redirected,
                     [](const QUrl& address) { trRedirects << address; });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    // After a redirect the listener is closed, as after a sign-in: the next one starts anew.
    if (!trListener->isListening())
        FUZZ_CHECK(!trListener
                        ->listen(QStringLiteral("/callback"),
                                 [](const QUrl& address) {
                                     return address.path() == QLatin1String("/callback")
                                            && QUrlQuery(address).hasQueryItem(QStringLiteral("code"));
                                 })
                        .isEmpty());
    const qsizetype piece = 1 + data[0] % 64 * 256;
    const QByteArrayView request(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    trRedirects.clear();
    const QByteArray answer = trExchange(trListener->redirectURL().port(), request, piece);

    if (answer.isEmpty()) {
        // Hung up unanswered: only a request that never ended its head, within the limit.
        FUZZ_CHECK(!request.contains(QByteArrayView("\r\n\r\n")));
        FUZZ_CHECK(trRedirects.isEmpty());
        return 0;
    }
    FUZZ_CHECK(answer.startsWith("HTTP/1.1 "));
    const int status = answer.mid(9, 3).toInt();
    FUZZ_CHECK(status == 200 || status == 400 || status == 404 || status == 405 || status == 431);
    FUZZ_CHECK(answer.contains(
        "\r\nContent-Length: " + QByteArray::number(answer.size() - answer.indexOf("\r\n\r\n") - 4) + "\r\n"));
    if (status == 431)
        FUZZ_CHECK(request.size() > TRLoopbackRedirectListener::maximumRequestBytes);
    FUZZ_CHECK((status == 200) == (trRedirects.size() == 1));
    if (status == 200) {
        FUZZ_CHECK(request.startsWith(QByteArrayView("GET /")));
        const QUrl& address = trRedirects.first();
        FUZZ_CHECK(address.host() == QLatin1String("127.0.0.1") && address.path() == QLatin1String("/callback"));
        FUZZ_CHECK(!trListener->isListening());
    }
    return 0;
}
