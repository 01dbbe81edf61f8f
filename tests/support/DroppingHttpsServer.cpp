#include "support/DroppingHttpsServer.h"

#include "support/TestCertificates.h"

#include <QFile>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>

namespace {
QByteArray droppingRead(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

DroppingHttpsServer::DroppingHttpsServer(qint64 dropAfter)
    : m_server(new QSslServer(this))
    , m_dropAfter(dropAfter)
{
    const auto& certificates = tavrilen::test::TestCertificates::shared();
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(QSslCertificate(droppingRead(certificates.serverPem)));
    configuration.setPrivateKey(QSslKey(droppingRead(certificates.serverKey), QSsl::Rsa));
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone); // the server does not ask for a client certificate
    m_server->setSslConfiguration(configuration);
    connect(m_server, &QTcpServer::pendingConnectionAvailable, this, [this] {
        while (auto* socket = qobject_cast<QSslSocket*>(m_server->nextPendingConnection())) {
            connect(socket, &QSslSocket::readyRead, socket, [this, socket] {
                const qint64 got = socket->readAll().size();
                const qint64 total = socket->property("received").toLongLong() + got;
                socket->setProperty("received", total);
                m_received += got;
                if (total >= m_dropAfter) {
                    ++m_drops;
                    socket->abort();
                    socket->deleteLater();
                }
            });
            connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
    m_server->listen(QHostAddress::LocalHost);
}

DroppingHttpsServer::~DroppingHttpsServer() = default;

bool DroppingHttpsServer::isListening() const
{
    return m_server->isListening();
}

QUrl DroppingHttpsServer::url(const QString& path) const
{
    return QUrl(QStringLiteral("https://127.0.0.1:%1%2").arg(m_server->serverPort()).arg(path));
}
