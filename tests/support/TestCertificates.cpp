#include "support/TestCertificates.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace tavrilen::test {

namespace {
bool runOpenssl(const QString& folder, const QStringList& arguments)
{
    QProcess openssl;
    openssl.setWorkingDirectory(folder);
    openssl.start(QStringLiteral("openssl"), arguments);
    return openssl.waitForFinished(60000) && openssl.exitStatus() == QProcess::NormalExit && openssl.exitCode() == 0;
}

TestCertificates makeCertificates()
{
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/tavrilen-test-ca-XXXXXX"));
    TestCertificates certificates;
    certificates.folder = dir.path();
    certificates.caPem = dir.filePath(QStringLiteral("ca.pem"));
    certificates.serverPem = dir.filePath(QStringLiteral("server.pem"));
    certificates.serverKey = dir.filePath(QStringLiteral("server.key"));
    QFile extensions(dir.filePath(QStringLiteral("server.ext")));
    if (!dir.isValid() || !extensions.open(QIODevice::WriteOnly))
        return certificates;
    extensions.write("basicConstraints=critical,CA:FALSE\n"
                     "keyUsage=critical,digitalSignature,keyEncipherment\n"
                     "extendedKeyUsage=serverAuth\n"
                     // S3 endpoints of every region: a wildcard under a single-label domain matches nothing.
                     "subjectAltName=DNS:localhost,DNS:*.localhost,DNS:s3.localhost,DNS:*.s3.localhost,IP:127.0.0.1"
                     ",DNS:s3-us-east-1.localhost,DNS:s3-us-east-2.localhost"
                     ",DNS:s3-us-west-1.localhost,DNS:s3-us-west-2.localhost"
                     ",DNS:s3-ca-central-1.localhost,DNS:s3-eu-central-1.localhost"
                     ",DNS:s3-eu-west-1.localhost,DNS:s3-eu-west-2.localhost"
                     ",DNS:s3-eu-west-3.localhost,DNS:s3-sa-east-1.localhost"
                     ",DNS:s3-ap-south-1.localhost,DNS:s3-ap-northeast-2.localhost"
                     ",DNS:s3-ap-northeast-3.localhost,DNS:s3-ap-southeast-1.localhost"
                     ",DNS:s3-ap-southeast-2.localhost,DNS:s3-ap-northeast-1.localhost\n");
    extensions.close();
    const QString folder = dir.path();
    certificates.valid
        = runOpenssl(folder, {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "ca.key", "-out", "ca.pem",
                              "-days", "2", "-sha256", "-subj", "/CN=Tavrilen Test CA", "-addext",
                              "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign,cRLSign"})
          && runOpenssl(folder, {"req", "-newkey", "rsa:2048", "-nodes", "-keyout", "server.key", "-out", "server.csr",
                                 "-subj", "/CN=localhost"})
          && runOpenssl(folder,
                        {"x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial",
                         "-out", "server.pem", "-days", "2", "-sha256", "-extfile", "server.ext"});
    return certificates;
}
} // namespace

const TestCertificates& TestCertificates::shared()
{
    static const TestCertificates certificates = makeCertificates();
    return certificates;
}

} // namespace tavrilen::test
