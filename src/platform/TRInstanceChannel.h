#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QDeadlineTimer;
class QLocalServer;
class QLocalSocket;

// One running program per user. The first start takes a lock that it holds while it runs and
// listens on a private local socket; a later start hands its arguments (with its working
// folder, so relative file names keep their meaning) to the running one and ends. Only
// processes of the same user are heard.
//
// Whether a program runs is decided by the lock alone: a program that is busy or stopped and
// does not accept connections is never taken for gone, so no second one starts beside it.
//
// A hand-over is carried out exactly when the later start reports it delivered: the running
// program confirms that it has the whole message, the later start then tells it to go ahead;
// a message whose sender gave up before that is dropped.
//
// The running program reads each message as it arrives, refuses one longer than
// maxMessageBytes at its first bytes, serves at most maxConnections at once (when full, a peer
// that has sent nothing yet makes room for the newcomer, else one whose message is overdue),
// hangs up on a peer that stays quiet for a small part of the answer time, on one that has not
// sent its whole message within half the answer time however it trickles, and on a connection
// that has not finished its exchange in twice the answer time.
class TRInstanceChannel : public QObject {
    Q_OBJECT
public:
    enum class Role {
        Primary, // this process is the program; it listens
        Forwarded, // the running program took the arguments and will carry them out
        NoAnswer, // a program is running but did not take them; it will not carry them out
        TooLong, // the arguments are more than one message may carry; nothing was sent
        Alone, // no channel could be made; this process runs without one
    };

    // $XDG_RUNTIME_DIR/Tavrilen/instance (the runtime folder is the user's own, mode 0700).
    static QString defaultSocketPath();

    // answerTimeoutMs: how long a later start waits for the running program.
    explicit TRInstanceChannel(const QString& socketPath, int answerTimeoutMs = 3000, QObject* parent = nullptr);
    ~TRInstanceChannel() override;

    // claim, then listen when this process is the program.
    Role start(const QStringList& arguments, const QString& workingDirectory);
    // Takes the lock (Primary: this process is the program; it holds the lock until it ends) or
    // hands the arguments to the program that holds it. Needs no application object, so a
    // start that only hands over needs no display.
    Role claim(const QStringList& arguments, const QString& workingDirectory);
    // After a Primary claim, once the application object exists: listens for later starts.
    bool listen();
    QString socketPath() const { return m_socketPath; }
    // The file the running program holds locked: the socket's path with ".lock".
    QString lockPath() const { return m_socketPath + QStringLiteral(".lock"); }
    // Connections being served now.
    int connectionCount() const { return m_connections; }

    // More than a start's command line can hold, however long its arguments.
    static constexpr quint32 maxMessageBytes = 8 * 1024 * 1024;
    static constexpr int maxConnections = 16;

signals:
    void argumentsReceived(const QStringList& arguments, const QString& workingDirectory);

private:
    class Client;
    class Connection;

    // Nothing when the program hung up before it had the message.
    std::optional<Role> forward(Client& client, const QByteArray& message, const QDeadlineTimer& deadline);
    void onNewConnection();
    void connectionEnded(Connection* connection, qsizetype bufferedBytes);

    QString m_socketPath;
    int m_answerTimeoutMs;
    int m_lockFd = -1;
    int m_connections = 0;
    QList<Connection*> m_open; // oldest first
    bool m_trimPending = false;
    std::unique_ptr<QLocalServer> m_server;
};
