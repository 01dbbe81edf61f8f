#include "upload/TRLoopbackRedirectListener.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

TRLoopbackRedirectListener::TRLoopbackRedirectListener(QObject* parent)
    : QObject(parent)
    , m_server(new QTcpServer(this))
    , m_donePage("<!DOCTYPE html><html><body><p>You can close this page.</p></body></html>")
{
    connect(m_server, &QTcpServer::newConnection, this, &TRLoopbackRedirectListener::accepted);
}

TRLoopbackRedirectListener::~TRLoopbackRedirectListener()
{
    close();
}

QUrl TRLoopbackRedirectListener::listen(const QString& path, Acceptor acceptor)
{
    close();
    m_acceptor = std::move(acceptor);
    // The loopback address only: nothing outside this computer can reach it.
    if (!m_server->listen(QHostAddress::LocalHost, 0))
        return QUrl();
    m_redirectURL = QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_server->serverPort()));
    m_redirectURL.setPath(path.startsWith(QLatin1Char('/')) ? path : QLatin1Char('/') + path);
    return m_redirectURL;
}

bool TRLoopbackRedirectListener::isListening() const
{
    return m_server->isListening();
}

void TRLoopbackRedirectListener::close()
{
    m_server->close();
    const auto sockets = m_pending.keys();
    m_pending.clear();
    for (QTcpSocket* socket : sockets) {
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }
}

void TRLoopbackRedirectListener::accepted()
{
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        m_pending.insert(socket, QByteArray());
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            if (m_pending.remove(socket))
                socket->deleteLater();
        });
        // A connection that never says what it wants does not hold a place for ever.
        QTimer::singleShot(requestTimeoutMs, socket, [this, socket] {
            if (m_pending.remove(socket)) {
                socket->abort();
                socket->deleteLater();
            }
        });
    }
}

void TRLoopbackRedirectListener::answer(QTcpSocket* socket, int status, const QByteArray& reason,
                                        const QByteArray& body)
{
    m_pending.remove(socket);
    socket->disconnect(this);
    QByteArray reply = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason + "\r\n";
    reply += "Content-Type: text/html; charset=utf-8\r\n";
    reply += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    reply += "Cache-Control: no-store\r\nConnection: close\r\n\r\n";
    reply += body;
    socket->write(reply);
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    socket->disconnectFromHost();
}

void TRLoopbackRedirectListener::readFrom(QTcpSocket* socket)
{
    auto it = m_pending.find(socket);
    if (it == m_pending.end())
        return;
    it.value() += socket->readAll();
    const QByteArray& head = it.value();
    const qsizetype end = head.indexOf("\r\n\r\n");
    if (end < 0) {
        if (head.size() > maximumRequestBytes)
            answer(socket, 431, "Request Header Fields Too Large", QByteArray());
        return;
    }
    const QList<QByteArray> requestLine = head.left(head.indexOf("\r\n")).split(' ');
    if (requestLine.size() != 3 || !requestLine[2].startsWith("HTTP/1.")) {
        answer(socket, 400, "Bad Request", QByteArray());
        return;
    }
    if (requestLine[0] != "GET") {
        answer(socket, 405, "Method Not Allowed", QByteArray());
        return;
    }
    const QByteArray target = requestLine[1];
    QUrl address;
    if (target.startsWith('/'))
        address = QUrl::fromEncoded("http://127.0.0.1:" + QByteArray::number(m_server->serverPort()) + target,
                                    QUrl::StrictMode);
    if (!address.isValid() || !m_acceptor || !m_acceptor(address)) {
        answer(socket, 404, "Not Found", QByteArray());
        return;
    }
    answer(socket, 200, "OK", m_donePage);
    // One redirect is all a sign-in needs: nothing more is heard here.
    close();
    emit redirected(address);
}
