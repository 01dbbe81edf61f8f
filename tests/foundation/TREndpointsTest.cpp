/*
 * Tests the table of named service addresses: its defaults, how paths are joined on, and the
 * override file that replaces or adds entries and brings extra trusted certificates. The tests of
 * override files work in a fresh home folder, where writeFile puts the JSON beside the PEM files
 * that its trust entry names. makeCaPem runs the openssl program, so the tests that call it need
 * that installed. installTrust changes the TLS default of the whole process, and the test does not
 * undo it.
 */
#include "foundation/TREndpoints.h"

#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSslConfiguration>

#include <gtest/gtest.h>

namespace {
// Opening for writing truncates, so a name can be used again, as the loop over bad files does with
// bad.json. The data is flushed when file is destroyed on return, so the path can be read at once.
QString writeFile(const QString& name, const QByteArray& content)
{
    const QString path = tavrilen::test::freshHome() + "/" + name;
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(content);
    return path;
}

// A throw-away certificate authority made by openssl, as the tests' HTTPS fakes use.
QString makeCaPem(const QString& folder)
{
    const QString key = folder + "/ca.key", pem = folder + "/ca.pem";
    // execute waits for openssl to exit, so the files are complete on return. Its result is not
    // looked at: a caller notices a failure by the missing file. -nodes leaves the key without a
    // passphrase, so openssl does not stop to ask for one.
    QProcess::execute("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", pem, "-days",
                                  "1", "-subj", "/CN=Tavrilen Test CA"});
    return pem;
}
} // namespace

TEST(Endpoints, DefaultsAreRealHttpsAddresses)
{
    TREndpoints endpoints;
    for (const QString& name : endpoints.names()) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(endpoints.url(name).scheme(), "https");
        EXPECT_FALSE(endpoints.url(name).host().isEmpty());
    }
    // An unknown name gives an empty URL.
    EXPECT_TRUE(endpoints.url("no such entry").isEmpty());
}

TEST(Endpoints, JoinsPathsWithExactlyOneSlash)
{
    TREndpoints endpoints;
    // One base ends in a slash and the other does not, so the three calls cover a slash on both
    // sides, on neither, and on the path alone.
    endpoints.setUrl("a", QUrl("https://example.test/base/"));
    endpoints.setUrl("b", QUrl("https://example.test/base"));
    EXPECT_EQ(endpoints.url("a", "/files").toString(), "https://example.test/base/files");
    EXPECT_EQ(endpoints.url("b", "files").toString(), "https://example.test/base/files");
    EXPECT_EQ(endpoints.url("b", "/files").toString(), "https://example.test/base/files");
}

TEST(Endpoints, OverrideFileReplacesEntriesAndAddsTrust)
{
    tavrilen::test::useFreshHome();
    const QString pem = makeCaPem(tavrilen::test::freshHome());
    ASSERT_TRUE(QFile::exists(pem));
    const QString path
        = writeFile("endpoints.json",
                    R"({"entries": {"maker.api": "https://127.0.0.1:4443/v1", "test.extra": "https://localhost:1/"},
            "trust": "ca.pem"})");
    TREndpoints endpoints;
    // Read before the override, to show that an entry the file does not mention keeps its address.
    const QUrl dropbox = endpoints.url(TREndpoints::dropboxApi);
    QString error;
    ASSERT_TRUE(endpoints.applyOverrideFile(path, &error)) << error.toStdString();
    EXPECT_EQ(endpoints.url(TREndpoints::makerApi).toString(), "https://127.0.0.1:4443/v1");
    EXPECT_EQ(endpoints.url("test.extra").port(), 1);
    EXPECT_EQ(endpoints.url(TREndpoints::dropboxApi), dropbox);
    ASSERT_EQ(endpoints.extraTrust().size(), 1);
    EXPECT_EQ(endpoints.extraTrust().first().subjectInfo(QSslCertificate::CommonName).value(0), "Tavrilen Test CA");

    endpoints.installTrust();
    const auto cas = QSslConfiguration::defaultConfiguration().caCertificates();
    EXPECT_TRUE(cas.contains(endpoints.extraTrust().first()));
    // Adding a certificate must not be done by turning the checking of peers off.
    EXPECT_NE(QSslConfiguration::defaultConfiguration().peerVerifyMode(), QSslSocket::VerifyNone);
}

TEST(Endpoints, BadOverrideFilesChangeNothing)
{
    tavrilen::test::useFreshHome();
    struct Case {
        const char* name;
        QByteArray content;
    };
    // The case with the missing trust file holds a valid entry too, so nothing may be applied
    // until the whole file has proved good. The one after it names bad.json, the override file
    // itself, which exists but has no PEM block.
    const Case cases[] = {
        {"not json", "{entries"},
        {"array", "[]"},
        {"entries not object", R"({"entries": 3})"},
        {"bad url", R"({"entries": {"maker.api": "not a url"}})"},
        {"missing trust", R"({"entries": {"maker.api": "https://x.test"}, "trust": "nowhere.pem"})"},
        {"trust without a certificate", R"({"trust": "bad.json"})"},
        {"a certificate that is no base64", R"({"trust": "broken.pem"})"},
    };
    writeFile("broken.pem", "-----BEGIN CERTIFICATE-----\nnot base64 at all!\n-----END CERTIFICATE-----\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TREndpoints endpoints;
        const QUrl before = endpoints.url(TREndpoints::makerApi);
        QString error;
        EXPECT_FALSE(endpoints.applyOverrideFile(writeFile("bad.json", c.content), &error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(endpoints.url(TREndpoints::makerApi), before);
        EXPECT_TRUE(endpoints.extraTrust().isEmpty());
    }
    TREndpoints endpoints;
    EXPECT_FALSE(endpoints.applyOverrideFile(tavrilen::test::freshHome() + "/absent.json"));
}

TEST(Endpoints, TheTrustKeepsTheCertificatesOfItsFileAndNothingElse)
{
    tavrilen::test::useFreshHome();
    const QString pem = makeCaPem(tavrilen::test::freshHome());
    QFile caFile(pem), keyFile(tavrilen::test::freshHome() + "/ca.key");
    ASSERT_TRUE(caFile.open(QIODevice::ReadOnly) && keyFile.open(QIODevice::ReadOnly));
    // Trimmed so that the expected text below has exactly one line break after each certificate.
    const QByteArray certificate = caFile.readAll().trimmed();
    // A bundle with a comment, the key, the certificate twice and a broken block.
    writeFile("bundle.pem", "# test bundle\n" + keyFile.readAll() + certificate + "\n" + certificate
                                + "\n-----BEGIN CERTIFICATE-----\n*\n-----END CERTIFICATE-----\n");
    TREndpoints endpoints;
    QString error;
    ASSERT_TRUE(endpoints.applyOverrideFile(writeFile("endpoints.json", R"({"trust": "bundle.pem"})"), &error))
        << error.toStdString();
    // The comment, the key and the broken block are dropped. The repeated certificate stays twice,
    // here and in the parsed list.
    EXPECT_EQ(endpoints.extraTrustPem(), certificate + "\n" + certificate + "\n");
    EXPECT_FALSE(endpoints.extraTrustPem().contains("PRIVATE KEY"));
    EXPECT_EQ(endpoints.extraTrust().size(), 2);
}
