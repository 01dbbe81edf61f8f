#pragma once

#include <QByteArray>
#include <QList>

class QSslCertificate;

// The extra certificate authorities of the process (the endpoints file's "trust"), made part of
// Qt's default TLS configuration just before the first request of the process that may use TLS
// rather than at start: reading certificates or that configuration loads Qt's TLS back end and
// OpenSSL, which then stay mapped for the life of a program that may never make such a request.
namespace TRDeferredTrust {
// The PEM text to add before the first TLS use; replaces what is still waiting.
void defer(const QByteArray& pem);
// Adds what waits, once; nothing when nothing waits. Any thread.
void install();
// Adds the authorities to Qt's default TLS configuration now.
void trustNow(const QList<QSslCertificate>& certificates);
} // namespace TRDeferredTrust
