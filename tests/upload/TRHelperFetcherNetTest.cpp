// The server notices' GET through the real fetch helper (tavrilen-fetch) against an HTTPS fake
// on 127.0.0.1, and what becomes of helpers that fail in every way a program can.
#include "support/EventWaits.h"
#include "support/HttpsFake.h"
#include "support/ManualScheduler.h"
#include "support/QtPrinters.h"
#include "support/TestEnvironment.h"
#include "upload/TRHTTPRequest.h"
#include "upload/TRHelperFetcher.h"
#include "upload/TRUploadEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTcpServer>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>

using namespace tavrilen::test;
using namespace std::chrono_literals;

namespace {

// The count lets a test tell no report, one report and a second report apart; the report kept is
// the latest one.
struct FetchOutcome {
    int calls = 0;
    TRFetchReport report;
};

// The environment points at the clock, so the clock is declared first and outlives it. That clock
// moves only when a test calls advance, while helpers run as real processes in real time.
class HelperFetcherNetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        home = useFreshHome();
        ASSERT_TRUE(server.isRunning());
        // The path is kept in a member because a test that unsets the variable needs it again to
        // restore the trust.
        endpointsFile = HttpsFake::writeEndpointsFile(home + "/endpoints", {{"maker.api", server.url("/v1")}});
        // The helper inherits the endpoints file's trust, as it does from the program.
        previousEndpoints = qgetenv("TAVRILEN_ENDPOINTS");
        qputenv("TAVRILEN_ENDPOINTS", endpointsFile.toUtf8());
        environment.scheduler = &clock;
        environment.requestTimeout = 20s;
    }
    void TearDown() override
    {
        server.release();
        // qgetenv gives an empty array both for an unset variable and for one set to nothing, so
        // either case ends as unset.
        if (previousEndpoints.isEmpty())
            qunsetenv("TAVRILEN_ENDPOINTS");
        else
            qputenv("TAVRILEN_ENDPOINTS", previousEndpoints);
    }

    // Gets the address and waits for the report.
    FetchOutcome fetch(TRFetcher& fetcher, const QUrl& url)
    {
        // The callback holds its own share of the outcome, so a report that arrives after the wait
        // has given up still writes into live memory and not into a stack frame that is gone.
        auto outcome = std::make_shared<FetchOutcome>();
        fetcher.get(url, [outcome](const TRFetchReport& report) {
            ++outcome->calls;
            outcome->report = report;
        });
        EXPECT_TRUE(waitUntil([outcome] { return outcome->calls > 0; }, 30000));
        runEventsFor(100); // a second report would come now
        // If no report came within 30 seconds this returns zero calls and a default report, so
        // callers check the count or the error before they rely on the rest.
        return *outcome;
    }

    // A helper program of the given text in the home folder.
    QString script(const QString& name, const QByteArray& text, bool executable = true) const
    {
        const QString path = home + "/" + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        // Closing writes out the buffered text before the path is handed on, and Linux refuses to
        // run a file that is still open for writing.
        file.close();
        // Without this step the file keeps the mode it was created with, which has no execute bit;
        // that serves plain data files and the "not executable" case.
        if (executable)
            file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }

    QString home;
    QString endpointsFile;
    QByteArray previousEndpoints;
    HttpsFake server;
    ManualScheduler clock;
    TRUploadEnvironment environment;
};

TEST_F(HelperFetcherNetTest, TheHelperIsBesideTheCoreLibrary)
{
    const QFileInfo helper(TRHelperFetcher::installedHelper());
    EXPECT_TRUE(helper.isExecutable()) << helper.filePath().toStdString();
    EXPECT_TRUE(QFileInfo::exists(helper.absolutePath() + "/libtavrilen_core.so")) << helper.filePath().toStdString();
}

TEST_F(HelperFetcherNetTest, AnAnswerComesBackWithItsStatusAndBodyAsTheProgramsOwnRequestSendsIt)
{
    server.on("GET", "/v1/otn", [](const HttpsFakeRequest&) {
        auto reply = HttpsFakeReply::json(R"({"result":true,"news":[]})");
        reply.headers.append(qMakePair(QByteArray("Set-Cookie"), QByteArray("session=abc; Path=/")));
        return reply;
    });
    // A body of every byte value, larger than one read of a pipe.
    QByteArray binary;
    // 7 and 256 share no factor, so every 256 bytes in a row hold each value once: 0, 7, 14 and
    // on, with zero bytes and newlines among them. A report read as text or cut at a zero byte
    // would not survive this.
    for (int i = 0; i < 300000; ++i)
        binary += char(i * 7 % 256);
    server.on("GET", "/v1/binary", [binary](const HttpsFakeRequest&) { return HttpsFakeReply::json(binary); });
    server.on("GET", "/v1/missing", [](const HttpsFakeRequest&) { return HttpsFakeReply::json("no such page", 404); });

    TRHelperFetcher fetcher(environment, TRHelperFetcher::installedHelper());
    // The second round uses the same fetcher after an answer that set a cookie, so it shows both
    // that a fetcher can be used again and that the cookie is not kept for the next request.
    for (int round = 0; round < 2; ++round) {
        const FetchOutcome answered = fetch(fetcher, server.url("/v1/otn?lang=en"));
        EXPECT_EQ(answered.calls, 1);
        ASSERT_FALSE(answered.report.error.has_value()) << answered.report.error->description.toStdString();
        EXPECT_EQ(answered.report.statusCode, 200);
        EXPECT_EQ(answered.report.body, R"({"result":true,"news":[]})");
    }
    // Taken before the other addresses are fetched, so exactly the two rounds are in the list.
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2);
    for (const HttpsFakeRequest& request : requests) {
        EXPECT_EQ(request.method, "GET");
        EXPECT_EQ(request.path, "/v1/otn");
        EXPECT_EQ(request.params.value("lang"), "en");
        // The expected text is computed in the test process, while the header was sent by the
        // helper process, so both must build it the same way.
        EXPECT_EQ(request.header("User-Agent"), TRHTTPRequest::userAgent());
        EXPECT_TRUE(request.header("Cookie").isEmpty());
    }

    const FetchOutcome big = fetch(fetcher, server.url("/v1/binary"));
    ASSERT_FALSE(big.report.error.has_value()) << big.report.error->description.toStdString();
    EXPECT_EQ(big.report.body.size(), binary.size());
    // Compared as a plain truth value so that a failure does not print 300000 bytes; the size
    // check above gives the useful number.
    EXPECT_TRUE(big.report.body == binary);

    // Another status is an answer too, with its body.
    const FetchOutcome missing = fetch(fetcher, server.url("/v1/missing"));
    EXPECT_EQ(missing.calls, 1);
    ASSERT_FALSE(missing.report.error.has_value());
    EXPECT_EQ(missing.report.statusCode, 404);
    EXPECT_EQ(missing.report.body, "no such page");
}

TEST_F(HelperFetcherNetTest, AConnectionThatFailsComesBackAsTheRequestsOwnError)
{
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    // Listening without a port number gets a free one from the system. Once the listener is closed
    // nobody answers there, so a connection is refused at once.
    const quint16 port = closed.serverPort();
    closed.close();
    TRHelperFetcher fetcher(environment, TRHelperFetcher::installedHelper());

    const FetchOutcome refused = fetch(fetcher, QUrl(QStringLiteral("https://127.0.0.1:%1/v1/otn").arg(port)));
    EXPECT_EQ(refused.calls, 1);
    ASSERT_TRUE(refused.report.error.has_value());
    EXPECT_EQ(refused.report.error->domain, "QNetworkReply");
    EXPECT_EQ(refused.report.error->code, 1); // QNetworkReply::ConnectionRefusedError
    EXPECT_FALSE(refused.report.error->description.isEmpty());

    // Without the endpoints file's authority the fake's certificate is not trusted: certificate
    // checks stay on.
    server.on("GET", "/v1/otn", [](const HttpsFakeRequest&) { return HttpsFakeReply::json("{}"); });
    // A process gets its environment when it starts, so this changes what the next helper trusts
    // although the fetcher was built earlier.
    qunsetenv("TAVRILEN_ENDPOINTS");
    const FetchOutcome untrusted = fetch(fetcher, server.url("/v1/otn"));
    ASSERT_TRUE(untrusted.report.error.has_value());
    EXPECT_EQ(untrusted.report.error->domain, "QNetworkReply");
    EXPECT_EQ(untrusted.report.error->code, 6) // QNetworkReply::SslHandshakeFailedError
        << untrusted.report.error->description.toStdString();
    // The handshake fails before any HTTP is sent, so the fake counts no request even though the
    // address has an answer ready.
    EXPECT_EQ(server.requestCount(), 0);

    // A server that moves no byte for the time-out.
    qputenv("TAVRILEN_ENDPOINTS", endpointsFile.toUtf8());
    server.on("GET", "/v1/slow", [](const HttpsFakeRequest&) {
        auto reply = HttpsFakeReply::json("{}");
        reply.delayMs = 20000;
        return reply;
    });
    // Set after the fetcher was built, so the value has to be read at the get. The manual clock
    // does not move here: the second passes in real time inside the helper, and the error carries
    // the request's domain, not the fetcher's.
    environment.requestTimeout = 1s;
    const FetchOutcome slow = fetch(fetcher, server.url("/v1/slow"));
    ASSERT_TRUE(slow.report.error.has_value());
    EXPECT_EQ(slow.report.error->domain, TRHTTPRequest::errorDomain);
    EXPECT_EQ(slow.report.error->code, TRHTTPRequest::TimedOut);
}

TEST_F(HelperFetcherNetTest, ANewerGetReplacesTheOneStillRunning)
{
    server.on("GET", "/v1/first", [](const HttpsFakeRequest&) {
        auto reply = HttpsFakeReply::json("first");
        reply.delayMs = 20000;
        return reply;
    });
    server.on("GET", "/v1/second", [](const HttpsFakeRequest&) { return HttpsFakeReply::json("second"); });
    TRHelperFetcher fetcher(environment, TRHelperFetcher::installedHelper());
    auto first = std::make_shared<FetchOutcome>();
    fetcher.get(server.url("/v1/first"), [first](const TRFetchReport& report) {
        ++first->calls;
        first->report = report;
    });
    // The second get must find the first helper in the middle of its request; starting it sooner
    // might replace a helper that had not yet reached the server.
    ASSERT_TRUE(waitUntil([&] { return server.requestCount() == 1; }, 20000));
    const FetchOutcome second = fetch(fetcher, server.url("/v1/second"));
    EXPECT_EQ(second.calls, 1);
    EXPECT_EQ(second.report.body, "second");
    server.release();
    // Time for a late answer to the first get to come through; its callback must stay unused, with
    // neither a result nor an error for the replaced get.
    runEventsFor(500);
    EXPECT_EQ(first->calls, 0);
}

// Each case pairs a helper with the error code and a phrase the description must hold. The cases
// follow the life of a helper: not found, not startable, ended badly, then ended well with output
// that cannot be used.
TEST_F(HelperFetcherNetTest, AHelperThatFailsGivesAClearErrorAndNothingElse)
{
    // A complete, valid report stored as plain data. The "half" script prints it and then exits
    // with 1, which shows that a failure status outweighs a readable report.
    const QString report = script("report", TRFetchReport::openingLine() + TRFetchReport::answer(200, "{}").records(), false);
    struct Case {
        const char* name;
        QString helper;
        TRHelperFetcher::ErrorCode code;
        const char* told;
    };
    // In a report a part's name is followed by its length in bytes, as "status 3" before "200".
    // "truncated" announces a body of 90 bytes and gives only "abc"; "no end" gives both bytes of
    // its body but lacks the closing record, so a complete body alone is not enough.
    const Case cases[] = {
        {"missing", home + "/no-such-helper", TRHelperFetcher::Missing, "is missing"},
        {"not executable", script("plain", "#!/bin/sh\nexit 0\n", false), TRHelperFetcher::Missing,
         "not an executable file"},
        {"no interpreter", script("broken", "#!/no/such/interpreter\n"), TRHelperFetcher::NotStarted,
         "could not be started"},
        {"exits non-zero", script("fails", "#!/bin/sh\necho 'bad things' >&2\nexit 3\n"), TRHelperFetcher::Failed,
         "exit status 3 (it said: bad things)"},
        {"a report but a failure status", script("half", "#!/bin/sh\ncat '" + report.toUtf8() + "'\nexit 1\n"),
         TRHelperFetcher::Failed, "exit status 1"},
        {"crashes", script("crashes", "#!/bin/sh\nkill -SEGV $$\n"), TRHelperFetcher::Crashed, "stopped unexpectedly"},
        {"writes nothing", script("quiet", "#!/bin/sh\nexit 0\n"), TRHelperFetcher::Unreadable, "it wrote nothing"},
        {"garbage", script("garbage", "#!/bin/sh\necho '<html>hello</html>'\n"), TRHelperFetcher::Unreadable,
         "does not begin as a fetch report"},
        {"truncated", script("truncated", "#!/bin/sh\nprintf 'tavrilen-fetch 1\\nstatus 3\\n200\\nbody 90\\nabc'\n"),
         TRHelperFetcher::Unreadable, "cut short"},
        {"no end", script("noend", "#!/bin/sh\nprintf 'tavrilen-fetch 1\\nstatus 3\\n200\\nbody 2\\n{}\\n'\n"),
         TRHelperFetcher::Unreadable, "cut short"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TRHelperFetcher fetcher(environment, c.helper);
        const FetchOutcome outcome = fetch(fetcher, server.url("/v1/otn"));
        EXPECT_EQ(outcome.calls, 1);
        ASSERT_TRUE(outcome.report.error.has_value());
        EXPECT_EQ(outcome.report.error->domain, TRHelperFetcher::errorDomain);
        EXPECT_EQ(outcome.report.error->code, c.code);
        EXPECT_TRUE(outcome.report.error->description.contains(c.told)) << outcome.report.error->description.toStdString();
        // Nothing is left waiting to stop a helper that has ended.
        EXPECT_EQ(clock.pendingCount(), 0u);
    }
    // The address given was a working one on the fake, so a count of zero shows that the fetcher
    // does not fall back to sending the request itself.
    EXPECT_EQ(server.requestCount(), 0);
}

TEST_F(HelperFetcherNetTest, AHelperSilentPastTheTimeOutIsStopped)
{
    const QString pidFile = home + "/helper.pid";
    // exec puts sleep in the shell's place under the same process id, so the id in the file is
    // that of the process to be stopped. Without exec, sleep would be a child that could outlive
    // the shell.
    const QString helper = script("hangs", "#!/bin/sh\necho $$ > '" + pidFile.toUtf8() + "'\nexec sleep 600\n");
    environment.requestTimeout = 5s;
    TRHelperFetcher fetcher(environment, helper);
    auto outcome = std::make_shared<FetchOutcome>();
    fetcher.get(server.url("/v1/otn"), [outcome](const TRFetchReport& report) {
        ++outcome->calls;
        outcome->report = report;
    });
    // The shell creates the file before echo writes into it, so the wait is for content and not
    // for mere existence.
    ASSERT_TRUE(waitUntil([&] { return QFileInfo(pidFile).size() > 0; }, 10000));
    QFile file(pidFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const pid_t pid = file.readAll().trimmed().toInt();
    ASSERT_GT(pid, 0);
    // The limit is the request's time-out plus the grace, 5 + 30 = 35 seconds. This goes to 34,
    // where nothing may be reported yet, and the next advance lands exactly on 35.
    clock.advance(environment.requestTimeout + TRHelperFetcher::silenceGrace - 1s);
    runEventsFor(100);
    EXPECT_EQ(outcome->calls, 0);
    clock.advance(1s);
    // No events run between the advance and this check, so the report must be made within the
    // timer's own call and not wait for the helper to end.
    EXPECT_EQ(outcome->calls, 1);
    ASSERT_TRUE(outcome->report.error.has_value());
    EXPECT_EQ(outcome->report.error->code, TRHelperFetcher::TimedOut);
    EXPECT_TRUE(outcome->report.error->description.contains("35 seconds"))
        << outcome->report.error->description.toStdString();
    // The helper is gone, not left behind.
    EXPECT_TRUE(waitUntil([pid] { return ::kill(pid, 0) != 0; }, 10000));
}

TEST_F(HelperFetcherNetTest, AFetcherDestroyedWhileItsHelperRunsStopsItAndReportsNothing)
{
    const QString pidFile = home + "/helper.pid";
    const QString helper = script("hangs", "#!/bin/sh\necho $$ > '" + pidFile.toUtf8() + "'\nexec sleep 600\n");
    auto outcome = std::make_shared<FetchOutcome>();
    {
        // The inner scope ends the fetcher's life once the helper is known to run; the outcome is
        // shared and outlives it, so a stray report would still be counted.
        TRHelperFetcher fetcher(environment, helper);
        fetcher.get(server.url("/v1/otn"), [outcome](const TRFetchReport&) { ++outcome->calls; });
        ASSERT_TRUE(waitUntil([&] { return QFileInfo(pidFile).size() > 0; }, 10000));
    }
    QFile file(pidFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const pid_t pid = file.readAll().trimmed().toInt();
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(waitUntil([pid] { return ::kill(pid, 0) != 0; }, 10000));
    // Far past any limit set here, so a time-out left behind by the destroyed fetcher would fire
    // now and show up in the count.
    clock.advance(1h);
    runEventsFor(100);
    EXPECT_EQ(outcome->calls, 0);
    EXPECT_EQ(clock.pendingCount(), 0u);
}

} // namespace
