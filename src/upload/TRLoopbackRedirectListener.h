#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <functional>

class QTcpServer;
class QTcpSocket;
class QTimer;

// Where the browser comes back to at the end of a sign-in: an HTTP listener on 127.0.0.1, on
// a port the system picks. Every request is read (its first line and headers only, at most
// 16 KB) and its address offered to the acceptor; the first one accepted gets a page saying
// the user may go back to the program, is reported, and the listener closes. Requests not
// accepted (the browser's icon, a stray page) get 404 and the listener waits on. Main thread.
class TRLoopbackRedirectListener : public QObject {
    Q_OBJECT
public:
    // Whether the address (http://127.0.0.1:PORT/path?query) ends the wait.
    using Acceptor = std::function<bool(const QUrl& address)>;

    static constexpr qint64 maximumRequestBytes = 16 * 1024;
    static constexpr int requestTimeoutMs = 10000;

    explicit TRLoopbackRedirectListener(QObject* parent = nullptr);
    ~TRLoopbackRedirectListener() override;

    // Starts listening; the address of the path there, or an empty URL when no port could be had.
    QUrl listen(const QString& path, Acceptor acceptor);
    bool isListening() const;
    QUrl redirectURL() const { return m_redirectURL; }
    // Stops listening and drops the connections.
    void close();

    // The page the browser shows once the program has what it waited for.
    void setDonePage(const QByteArray& html) { m_donePage = html; }

signals:
    void redirected(const QUrl& address);

private:
    void accepted();
    void readFrom(QTcpSocket* socket);
    void answer(QTcpSocket* socket, int status, const QByteArray& reason, const QByteArray& body);

    QTcpServer* m_server;
    Acceptor m_acceptor;
    QUrl m_redirectURL;
    QByteArray m_donePage;
    QHash<QTcpSocket*, QByteArray> m_pending;
};
