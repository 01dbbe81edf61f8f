#include "foundation/TRDeferredTrust.h"

#include <QSslCertificate>
#include <QSslConfiguration>

#include <mutex>

namespace {
std::mutex waitingLock;
QByteArray waiting;
} // namespace

void TRDeferredTrust::defer(const QByteArray& pem)
{
    const std::lock_guard<std::mutex> lock(waitingLock);
    waiting = pem;
}

void TRDeferredTrust::install()
{
    const std::lock_guard<std::mutex> lock(waitingLock);
    if (waiting.isEmpty())
        return;
    const QList<QSslCertificate> certificates = QSslCertificate::fromData(waiting, QSsl::Pem);
    waiting.clear();
    if (certificates.isEmpty()) {
        qWarning("The extra certificate authorities could not be read: none is trusted");
        return;
    }
    trustNow(certificates);
}

void TRDeferredTrust::trustNow(const QList<QSslCertificate>& certificates)
{
    if (certificates.isEmpty())
        return;
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.addCaCertificates(certificates);
    QSslConfiguration::setDefaultConfiguration(config);
}
