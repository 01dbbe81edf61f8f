#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class QLocalServer;
class QLocalSocket;

// One running program per user. The first start listens on a private local socket; a later
// start hands its arguments (with its working folder, so relative file names keep their
// meaning) to the running one and ends. Only processes of the same user are heard.
class TRInstanceChannel : public QObject {
    Q_OBJECT
public:
    enum class Role {
        Primary, // this process is the program; it listens
        Forwarded, // the running program took the arguments
        NoAnswer, // a program is running but did not take them
        Alone, // no channel could be made; this process runs without one
    };

    // $XDG_RUNTIME_DIR/Tavrilen/instance (the runtime folder is the user's own, mode 0700).
    static QString defaultSocketPath();

    // answerTimeoutMs: how long a later start waits for the running program.
    explicit TRInstanceChannel(const QString& socketPath, int answerTimeoutMs = 3000, QObject* parent = nullptr);
    ~TRInstanceChannel() override;

    Role start(const QStringList& arguments, const QString& workingDirectory);
    QString socketPath() const { return m_socketPath; }

signals:
    void argumentsReceived(const QStringList& arguments, const QString& workingDirectory);

private:
    Role forward(QLocalSocket& socket, const QStringList& arguments, const QString& workingDirectory);
    void onNewConnection();
    void readMessage(QLocalSocket* socket);

    QString m_socketPath;
    int m_answerTimeoutMs;
    std::unique_ptr<QLocalServer> m_server;
};
