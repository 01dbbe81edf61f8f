#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

#include <memory>

namespace tavrilen::test {

// A TCP relay on 127.0.0.1 in front of a real server, run by the test's event loop, that can
// put the faults of a network between client and server: a connection cut while the client
// sends, and replies held back. It relays either to one port, or as a SOCKS5 proxy, which
// connects every requested host to 127.0.0.1 and maps the requested port (so a client may
// use names such as bucket.s3.localhost and the default ports 80 and 443).
class FaultProxy : public QObject {
    Q_OBJECT
public:
    enum class Mode {
        Pass,
        // Cuts the connection once the client has sent more than dropAfter bytes on it.
        Drop,
        // As Drop, for the first connection that goes past dropAfter; then relays.
        DropOnce,
        // Relays what the client sends; holds what the server answers until release().
        Hold,
    };

    explicit FaultProxy(quint16 targetPort);
    explicit FaultProxy(const QMap<quint16, quint16>& socksPorts);
    ~FaultProxy() override;

    quint16 port() const { return m_server.serverPort(); }
    void setMode(Mode mode, qint64 dropAfter = 256 * 1024);
    // Held replies go now, and from now on straight away.
    void release();
    // Connections accepted so far.
    int connections() const { return m_connections; }

private:
    struct Link {
        QPointer<QTcpSocket> client;
        QPointer<QTcpSocket> server;
        QByteArray pending; // from the client, before the server connection is up
        QByteArray held; // from the server, while holding
        QByteArray greeting; // SOCKS handshake bytes read so far
        int socksStage = 0; // 0 methods, 1 request, 2 relaying
        qint64 fromClient = 0;
        bool serverGone = false;
    };

    void accept();
    void clientReadable(const std::shared_ptr<Link>& link);
    void serverReadable(const std::shared_ptr<Link>& link);
    void connectTo(const std::shared_ptr<Link>& link, quint16 port);
    void toServer(const std::shared_ptr<Link>& link, const QByteArray& bytes);
    void close(const std::shared_ptr<Link>& link);
    bool socksStep(const std::shared_ptr<Link>& link);

    QTcpServer m_server;
    const quint16 m_target = 0;
    const QMap<quint16, quint16> m_socksPorts;
    const bool m_socks = false;
    Mode m_mode = Mode::Pass;
    qint64 m_dropAfter = 0;
    int m_connections = 0;
    QList<std::shared_ptr<Link>> m_links;
};

} // namespace tavrilen::test
