#include "FaultProxy.h"

#include <QtEndian>

namespace tavrilen::test {

FaultProxy::FaultProxy(quint16 targetPort)
    : m_target(targetPort)
{
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_server, &QTcpServer::newConnection, this, &FaultProxy::accept);
}

FaultProxy::FaultProxy(const QMap<quint16, quint16>& socksPorts)
    : m_socksPorts(socksPorts)
    , m_socks(true)
{
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_server, &QTcpServer::newConnection, this, &FaultProxy::accept);
}

FaultProxy::~FaultProxy()
{
    for (const auto& link : std::exchange(m_links, {})) {
        delete link->client.data();
        delete link->server.data();
    }
}

void FaultProxy::setMode(Mode mode, qint64 dropAfter)
{
    m_mode = mode;
    m_dropAfter = dropAfter;
}

void FaultProxy::release()
{
    m_mode = Mode::Pass;
    for (const auto& link : QList(m_links)) {
        if (link->client && !link->held.isEmpty())
            link->client->write(std::exchange(link->held, {}));
        if (link->serverGone)
            close(link);
    }
}

void FaultProxy::accept()
{
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        ++m_connections;
        auto link = std::make_shared<Link>();
        link->client = socket;
        socket->setParent(nullptr);
        m_links << link;
        connect(socket, &QTcpSocket::readyRead, this, [this, link] { clientReadable(link); });
        connect(socket, &QTcpSocket::disconnected, this, [this, link] { close(link); });
        if (!m_socks) {
            link->socksStage = 2;
            connectTo(link, m_target);
        }
    }
}

void FaultProxy::connectTo(const std::shared_ptr<Link>& link, quint16 port)
{
    auto* server = new QTcpSocket;
    link->server = server;
    connect(server, &QTcpSocket::connected, this, [this, link] {
        if (m_socks) {
            static const char ok[] = {5, 0, 0, 1, 0, 0, 0, 0, 0, 0};
            link->client->write(ok, sizeof ok);
        }
        if (!link->pending.isEmpty())
            toServer(link, std::exchange(link->pending, {}));
    });
    connect(server, &QTcpSocket::readyRead, this, [this, link] { serverReadable(link); });
    // A server that ends while replies are held leaves the client waiting until release().
    const auto serverEnded = [this, link] {
        if (m_mode == Mode::Hold) {
            if (link->server)
                link->held += link->server->readAll();
            link->serverGone = true;
        } else {
            close(link);
        }
    };
    connect(server, &QTcpSocket::disconnected, this, serverEnded);
    connect(server, &QTcpSocket::errorOccurred, this, serverEnded);
    server->connectToHost(QHostAddress::LocalHost, port);
}

bool FaultProxy::socksStep(const std::shared_ptr<Link>& link)
{
    QByteArray& in = link->greeting;
    if (link->socksStage == 0) {
        if (in.size() < 2 || in.size() < 2 + quint8(in[1]))
            return false;
        in.remove(0, 2 + quint8(in[1]));
        static const char noAuth[] = {5, 0};
        link->client->write(noAuth, sizeof noAuth);
        link->socksStage = 1;
    }
    if (link->socksStage == 1) {
        if (in.size() < 5)
            return false;
        const quint8 type = quint8(in[3]);
        const int addressLength = type == 1 ? 4 : type == 4 ? 16 : 1 + quint8(in[4]);
        if (in.size() < 4 + addressLength + 2)
            return false;
        const quint16 requested = qFromBigEndian<quint16>(in.constData() + 4 + addressLength);
        in.remove(0, 4 + addressLength + 2);
        link->socksStage = 2;
        link->pending = std::exchange(in, {});
        connectTo(link, m_socksPorts.value(requested, requested));
    }
    return true;
}

void FaultProxy::clientReadable(const std::shared_ptr<Link>& link)
{
    if (!link->client)
        return;
    QByteArray bytes = link->client->readAll();
    if (link->socksStage < 2) {
        link->greeting += bytes;
        socksStep(link);
        return;
    }
    toServer(link, bytes);
}

void FaultProxy::toServer(const std::shared_ptr<Link>& link, const QByteArray& bytes)
{
    if (!link->server || link->server->state() != QAbstractSocket::ConnectedState) {
        link->pending += bytes;
        return;
    }
    link->fromClient += bytes.size();
    if ((m_mode == Mode::Drop || m_mode == Mode::DropOnce) && link->fromClient > m_dropAfter) {
        if (m_mode == Mode::DropOnce)
            m_mode = Mode::Pass;
        link->client->abort();
        link->server->abort();
        close(link);
        return;
    }
    link->server->write(bytes);
}

void FaultProxy::serverReadable(const std::shared_ptr<Link>& link)
{
    if (!link->server)
        return;
    const QByteArray bytes = link->server->readAll();
    if (m_mode == Mode::Hold) {
        link->held += bytes;
        return;
    }
    if (link->client)
        link->client->write(bytes);
}

void FaultProxy::close(const std::shared_ptr<Link>& link)
{
    if (!m_links.contains(link))
        return;
    // What the server said last still reaches the client, unless it is held.
    if (link->server && link->client && m_mode != Mode::Hold) {
        const QByteArray rest = link->server->readAll();
        if (!rest.isEmpty())
            link->client->write(rest);
    }
    m_links.removeAll(link);
    if (link->client) {
        link->client->disconnectFromHost();
        link->client->deleteLater();
    }
    if (link->server) {
        link->server->disconnectFromHost();
        link->server->deleteLater();
    }
}

} // namespace tavrilen::test
