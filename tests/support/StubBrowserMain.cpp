// A stand-in for the desktop's browser (installed as "xdg-open" on the PATH of a program under
// test): it follows the address it is given through every redirect and hands an address of
// one of the program's own schemes (those its desktop entry claims: "tavrilen",
// "tavrilenaction", "tvrln" and the sign-in redirects "fb…" and "db-…") to the program named by
// TAVRILEN_STUB_SCHEME_HANDLER, as the desktop would through the program's desktop entry; an
// address of another program's scheme ("slack:") goes to no one here. Each address it visits is appended to the file named
// by TAVRILEN_STUB_BROWSER_LOG. It trusts the certificate authority of TAVRILEN_ENDPOINTS.
#include "foundation/TREndpoints.h"
#include "support/StubBrowser.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTimer>

#include <unistd.h>

// While it runs, a file named by its process ID in TAVRILEN_STUB_BROWSER_RUNS, if set: the case
// that started it stops its process group at its end (StubBrowserRuns.h).
class RunMark {
public:
    RunMark()
    {
        const QString folder = qEnvironmentVariable("TAVRILEN_STUB_BROWSER_RUNS");
        if (folder.isEmpty() || ::setpgid(0, 0) != 0)
            return;
        m_path = folder + QLatin1Char('/') + QString::number(::getpid());
        QFile mark(m_path);
        if (!mark.open(QIODevice::WriteOnly))
            m_path.clear();
    }
    ~RunMark()
    {
        if (!m_path.isEmpty())
            QFile::remove(m_path);
    }

private:
    QString m_path;
};

int main(int argc, char** argv)
{
    const RunMark running;
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 2)
        return 2;
    TREndpoints::fromEnvironment().installTrust();
    tavrilen::test::StubBrowser browser([](const QUrl& address) {
        const QString scheme = address.scheme().toLower();
        const bool programs = scheme == QLatin1String("tavrilen") || scheme == QLatin1String("tavrilenaction")
                              || scheme == QLatin1String("tvrln") || scheme.startsWith(QLatin1String("fb"))
                              || scheme.startsWith(QLatin1String("db-"));
        const QString handler = qEnvironmentVariable("TAVRILEN_STUB_SCHEME_HANDLER");
        if (programs && !handler.isEmpty())
            QProcess::execute(handler, {address.toString(QUrl::FullyEncoded)});
    });
    QObject::connect(&browser, &tavrilen::test::StubBrowser::visitEnded, &app, [&] {
        QFile log(qEnvironmentVariable("TAVRILEN_STUB_BROWSER_LOG"));
        if (log.fileName().isEmpty() || !log.open(QIODevice::Append))
            return QCoreApplication::exit(0);
        for (const QUrl& address : browser.visited())
            log.write(address.toString(QUrl::FullyEncoded).toUtf8() + '\n');
        QCoreApplication::exit(0);
    });
    // Opened once the event loop runs: an address that ends at once (another program's scheme)
    // then ends the stub too.
    const QUrl address = QUrl::fromEncoded(arguments[1].toUtf8());
    QTimer::singleShot(0, &browser, [&browser, address] { browser.open(address); });
    return app.exec();
}
