#pragma once

#include <QObject>
#include <QUrl>

class QSslServer;

// An HTTPS server on 127.0.0.1 that accepts a request, reads part of it and then drops the
// connection, as a server that dies in the middle of an upload. It runs on the thread that
// made it: the test's event loop serves it.
class DroppingHttpsServer : public QObject {
    Q_OBJECT
public:
    // Drops each connection once it has received this many bytes of the request.
    explicit DroppingHttpsServer(qint64 dropAfter);
    ~DroppingHttpsServer() override;

    bool isListening() const;
    QUrl url(const QString& path = {}) const;
    // Bytes received before the drops, over all connections.
    qint64 received() const { return m_received; }
    int drops() const { return m_drops; }

private:
    QSslServer* m_server;
    const qint64 m_dropAfter;
    qint64 m_received = 0;
    int m_drops = 0;
};
