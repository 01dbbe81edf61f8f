#pragma once

#include <QString>

namespace tavrilen::test {

// A throw-away certificate authority and a certificate for 127.0.0.1 and localhost signed by
// it, made with openssl once per test process, for the HTTPS fakes. Clients trust the
// authority (through an endpoints file); certificate checks stay on.
struct TestCertificates {
    QString folder;
    QString caPem;
    QString serverPem;
    QString serverKey;
    bool valid = false;

    static const TestCertificates& shared();
};

} // namespace tavrilen::test
