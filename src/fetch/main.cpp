// tavrilen-fetch: one GET for the tavrilen program, made in a process of its own so that the
// program, which waits in the tray, never loads TLS for it. It makes the request exactly as the
// program's own TRHTTPRequest does (its User-Agent, no cookies, the given time-out, certificate
// checks on, the extra trust of TAVRILEN_ENDPOINTS, the system's proxies) and writes what came of
// it to its standard output as a TRFetchReport. Exit status 0 once the report is written; 2 for
// arguments it cannot take; 1 when the report could not be written.
//   tavrilen-fetch --timeout-ms MS -- URL
#include "foundation/TREndpoints.h"
#include "foundation/TRNetworkAccessManager.h"
#include "foundation/TRSystemScheduler.h"
#include "upload/TRFetchReport.h"
#include "upload/TRHTTPRequest.h"
#include "upload/TRUploadEnvironment.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QUrl>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <sys/prctl.h>
#include <unistd.h>

namespace {
// Writes all of the bytes to the standard output; false when the reader is gone.
bool writeOut(const QByteArray& bytes)
{
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(STDOUT_FILENO, bytes.constData() + written, size_t(bytes.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        written += n;
    }
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    // A program that went away takes its helper with it; its closed pipe ends the helper through
    // a failed write, not a signal.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    std::signal(SIGPIPE, SIG_IGN);
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption timeoutOption(QStringLiteral("timeout-ms"),
                                           QStringLiteral("A request that moves no byte for this long fails."),
                                           QStringLiteral("ms"));
    parser.addOption(timeoutOption);
    parser.addPositionalArgument(QStringLiteral("url"), QStringLiteral("The address to get."));
    if (!parser.parse(QCoreApplication::arguments())) {
        std::fprintf(stderr, "tavrilen-fetch: %s\n", qPrintable(parser.errorText()));
        return 2;
    }
    bool timeoutOk = false;
    const qint64 timeoutMs = parser.value(timeoutOption).toLongLong(&timeoutOk);
    const QStringList positional = parser.positionalArguments();
    const QUrl url(positional.value(0), QUrl::StrictMode);
    if (!timeoutOk || timeoutMs <= 0 || positional.size() != 1 || !url.isValid() || url.isRelative()) {
        std::fputs("tavrilen-fetch: usage: tavrilen-fetch --timeout-ms MS -- URL\n", stderr);
        return 2;
    }

    const TREndpoints endpoints = TREndpoints::fromEnvironment();
    TRSystemScheduler scheduler;
    TRNetworkAccessManager network;
    TRUploadEnvironment environment;
    environment.network = &network;
    environment.endpoints = &endpoints;
    environment.scheduler = &scheduler;
    environment.requestTimeout = std::chrono::milliseconds(timeoutMs);

    if (!writeOut(TRFetchReport::openingLine()))
        return 1;
    const auto report = [](const TRFetchReport& report) {
        QCoreApplication::exit(writeOut(report.records()) ? 0 : 1);
    };
    TRHTTPRequestPtr request = TRHTTPRequest::make(environment, url);
    request->startWithSuccess(
        [&report](TRHTTPRequest& request, const QByteArray& body) {
            report(TRFetchReport::answer(request.statusCode(), body));
        },
        [](TRHTTPRequest&, bool, double) {
            // The program stops a helper that stays silent past the time-out.
            if (!writeOut(TRFetchReport::aliveRecord()))
                QCoreApplication::exit(1);
        },
        [&report](TRHTTPRequest&, const QByteArray&, const TRError& error) { report(TRFetchReport::failure(error)); });
    return app.exec();
}
