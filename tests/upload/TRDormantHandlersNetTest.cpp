// The request handlers that the program carries ready but does not start yet, against the
// maker's fakes: the update check and download, the limited team-member token and the one-time
// login code.
#include "SecretWatch.h"
#include "SignInFixture.h"
#include "support/EventWaits.h"
#include "support/QtPrinters.h"
#include "upload/TRAdditionalRequestsHandler.h"
#include "upload/TRAuthCodeHandler.h"
#include "upload/TRLimitedTokenRequest.h"
#include "upload/TRUpdateCheckerHandler.h"
#include "upload/TRUpdateHandler.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace tavrilen::test;

namespace {

// Runs request handlers through the pipeline's queue against the HTTPS fake and records what they
// report. A test registers the server's answer, makes a handler, gives it a delegate or callbacks,
// queues it and waits for the queue before it looks at the records. This struct serves the check
// and the download alike: one updateCheckerNeedUpdateTo call adds three entries to needed, so a
// second call would show as six. Handlers get its bare address, so it has to live until the queue
// is empty.
struct UpdateAnswers : TRUpdateCheckerDelegate, TRUpdateDelegate {
    QStringList needed;
    int latest = 0;
    QStringList loaded;
    void updateCheckerNeedUpdateTo(const QString& version, const QUrl& url, const QUrl& infoURL) override
    {
        needed << version << url.toString() << infoURL.toString();
    }
    void updateCheckerLatestVersion() override { ++latest; }
    void updateLoadedToPath(const QString& path) override { loaded << path; }
};

class DormantNetTest : public SignInFixture {
protected:
    // Makes the manager the handler's queue delegate before the handler enters the queue, so the
    // link is in place from the moment the manager holds it.
    template<class T> void queue(const std::shared_ptr<T>& handler)
    {
        handler->setQueueDeleg(&pipeline->manager());
        pipeline->manager().addHandlerToQueue(handler);
    }
    // The body is captured by value because the route answers after this call has returned. A
    // second call for the same path has to replace the first answer; the loops below rely on it.
    void answerUpdate(const QByteArray& body)
    {
        server.on("GET", "/site/static/macupdate/update.json",
                  [body](const HttpsFakeRequest&) { return HttpsFakeReply::json(body); });
    }
};

TEST_F(DormantNetTest, TheUpdateCheckTellsWhetherTheSiteHasANewerVersion)
{
    const QString current = kit.settings->currentVersion();
    // The site's number against the running version: 999.0.0 is newer, while the same number and
    // 0.0.1 both count as up to date.
    const struct {
        QString number;
        bool newer;
    } cases[] = {{"999.0.0", true}, {current, false}, {"0.0.1", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number.toStdString());
        answerUpdate(QJsonDocument(QJsonObject{{"result", true},
                                               {"last", QJsonObject{{"number", c.number},
                                                                    {"url", "https://dl.example.com/u.zip"},
                                                                    {"info", "https://example.com/notes"}}}})
                         .toJson());
        // New in each round, so the counts below start at zero.
        UpdateAnswers answers;
        auto checker = TRServerHandler::make<TRUpdateCheckerHandler>(pipeline->environment());
        checker->setDelegate(&answers);
        queue(checker);
        ASSERT_TRUE(waitForQueue());
        if (c.newer)
            EXPECT_EQ(answers.needed,
                      QStringList({c.number, "https://dl.example.com/u.zip", "https://example.com/notes"}));
        else
            EXPECT_TRUE(answers.needed.isEmpty());
        // One of the two callbacks comes, and once: for 999.0.0 needed is filled and latest stays
        // 0, for the other two latest is 1.
        EXPECT_EQ(answers.latest, c.newer ? 0 : 1);
    }
    // A refused answer or one that is not JSON is only logged.
    for (const QByteArray& body :
         {QByteArray(R"({"result":false,"error":"E5","description":"no updates here"})"), QByteArray("<html>")}) {
        answerUpdate(body);
        UpdateAnswers answers;
        auto checker = TRServerHandler::make<TRUpdateCheckerHandler>(pipeline->environment());
        checker->setDelegate(&answers);
        queue(checker);
        ASSERT_TRUE(waitForQueue());
        // Neither callback may come here. A failed check must not pass for an up-to-date program,
        // so latest has to stay 0 as well.
        EXPECT_TRUE(answers.needed.isEmpty());
        EXPECT_EQ(answers.latest, 0);
    }
    EXPECT_TRUE(kit.logText().contains("no updates here"));
}

TEST_F(DormantNetTest, TheUpdateDownloadUnpacksTheArchiveInTheTemporaryFolder)
{
    // unzip is looked for at a fixed path, zip anywhere on the PATH, since the test starts zip by
    // its bare name.
    if (!QFile::exists("/usr/bin/unzip") || QStandardPaths::findExecutable("zip").isEmpty())
        GTEST_SKIP() << "unzip and zip are needed (tools/deps)";
    const QString packing = kit.home + "/packing";
    QDir().mkpath(packing + "/TavrilenInstaller.app");
    QFile note(packing + "/TavrilenInstaller.app/readme.txt");
    ASSERT_TRUE(note.open(QIODevice::WriteOnly));
    note.write("installer");
    // Closing writes out what QFile still buffers; zip could otherwise pack an empty file.
    note.close();
    QProcess zip;
    // Started inside this folder, zip stores the entry as TavrilenInstaller.app/readme.txt without
    // the folders above it, so that it unpacks directly under the temporary folder.
    zip.setWorkingDirectory(packing);
    zip.start("zip", {"-qr", "archive.zip", "TavrilenInstaller.app"});
    // waitForFinished is false after ten seconds or if zip did not start, and the exit code is
    // read only once it has returned true.
    ASSERT_TRUE(zip.waitForFinished(10000) && zip.exitCode() == 0);
    QFile archive(packing + "/archive.zip");
    ASSERT_TRUE(archive.open(QIODevice::ReadOnly));
    const QByteArray bytes = archive.readAll();
    server.on("GET", "/files/update.zip", [bytes](const HttpsFakeRequest&) {
        HttpsFakeReply reply;
        reply.body = bytes;
        reply.contentType = "application/zip";
        return reply;
    });

    UpdateAnswers answers;
    // Unlike the check, the download is told its address by the caller.
    auto download = TRServerHandler::make<TRUpdateHandler>(pipeline->environment(), server.url("/files/update.zip"));
    download->setDelegate(&answers);
    queue(download);
    ASSERT_TRUE(waitForQueue());
    const QString tmp = kit.settings->tmpDir();
    // The announced path is the unpacked bundle, not the archive it came in.
    EXPECT_EQ(answers.loaded, QStringList{tmp + "/TavrilenInstaller.app"});
    QFile unpacked(tmp + "/TavrilenInstaller.app/readme.txt");
    ASSERT_TRUE(unpacked.open(QIODevice::ReadOnly));
    EXPECT_EQ(unpacked.readAll(), "installer");

    // Bytes that are no archive: unzip fails, the log says so, and no update is announced.
    server.on("GET", "/files/update.zip", [](const HttpsFakeRequest&) { return HttpsFakeReply::json("not a zip"); });
    auto broken = TRServerHandler::make<TRUpdateHandler>(pipeline->environment(), server.url("/files/update.zip"));
    broken->setDelegate(&answers);
    queue(broken);
    ASSERT_TRUE(waitForQueue());
    // Both downloads report to the same record, so a size still at 1 shows that the broken archive
    // added no path.
    EXPECT_EQ(answers.loaded.size(), 1);
    EXPECT_TRUE(kit.logText().contains("Failed to extract archive. unzip terminated with"));
}

// Keeps the three outcomes apart, so that a test also sees when an outcome lands in the wrong
// callback. The handler argument is ignored because each record serves a single handler.
struct RequestAnswers : QObject, TRAdditionalRequestsDelegate {
    QList<QJsonObject> successes;
    int wrongCredentials = 0;
    QList<QPair<QString, int>> failures;
    void AdditionalRequestHandlerSuccess(TRServerHandler*, const QJsonObject& withParams) override
    {
        successes << withParams;
    }
    void AdditionalRequestHandlerFailedWithWrongCredentials(TRServerHandler*) override { ++wrongCredentials; }
    void AdditionalRequestHandlerFailed(TRServerHandler*, const QString& error, int code) override
    {
        failures.append({error, code});
    }
};

TEST_F(DormantNetTest, TheLimitedTokenRequestSendsTheTokenServiceAndDeviceAndReportsEachOutcome)
{
    SecretWatch::addSecret("member-token");
    QList<QJsonObject> queries;
    QByteArray answer;
    // The lambda captures by reference: one route serves all the cases, and each round sets answer
    // before it queues its handler. A round must therefore wait for the queue before the next one
    // changes answer.
    server.on("POST", "/v1/team/member/limited_token/get", [&](const HttpsFakeRequest& request) {
        QStringList problems;
        if (auto query = FakeMakerApi::formQuery(request, problems))
            queries << *query;
        return HttpsFakeReply::json(answer);
    });
    // Each row holds the answer, the calls expected at the delegate and the map expected at the
    // error block. Error 100 goes to the wrong-credentials callback, 77 to the general failure
    // with its text and number, and an answer that is not JSON to the same failure with -1. An
    // empty failure or block skips that comparison.
    const struct {
        QByteArray answer;
        int successes;
        int wrong;
        QString failure;
        int code;
        QVariantMap block;
    } cases[] = {
        {R"({"result":true,"limited_token":"lt"})", 1, 0, QString(), 0, {}},
        {R"({"result":false,"error":100,"error_description":"bad"})",
         0,
         1,
         QString(),
         0,
         {{"error", "Wrong credentials"}}},
        {R"({"result":false,"error":77,"error_description":"no team"})", 0, 0, "no team", 77, {{"error", "no team"}}},
        {"nonsense", 0, 0, "Failed to deserialize answer", -1, {{"Error", "Domain Error"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer.toStdString());
        answer = c.answer;
        RequestAnswers answers;
        QList<QJsonObject> blockSuccesses;
        QList<QVariantMap> blockErrors;
        // The handler reports twice, to the delegate and to the two blocks, so the checks below
        // read both sides.
        auto handler = TRServerHandler::make<TRAdditionalRequestsHandler>(
            pipeline->environment(), "member-token", "Dropbox", [&](const QJsonObject& got) { blockSuccesses << got; },
            [&](const QVariantMap& got) { blockErrors << got; });
        handler->setDeleg(&answers);
        queue(handler);
        ASSERT_TRUE(waitForQueue());
        EXPECT_EQ(answers.successes.size(), c.successes);
        EXPECT_EQ(blockSuccesses.size(), c.successes);
        EXPECT_EQ(answers.wrongCredentials, c.wrong);
        if (!c.failure.isEmpty()) {
            ASSERT_EQ(answers.failures.size(), 1);
            EXPECT_EQ(answers.failures[0], qMakePair(c.failure, c.code));
        }
        if (!c.block.isEmpty()) {
            EXPECT_EQ(blockErrors, QList<QVariantMap>{c.block});
        }
    }
    // Guards queries[0], which would be out of range if no request had been read as a form query.
    ASSERT_FALSE(queries.isEmpty());
    EXPECT_EQ(queries[0].value("token").toString(), "member-token");
    EXPECT_EQ(queries[0].value("service").toString(), "Dropbox");
    // QJsonObject returns its keys sorted, so the expected list is alphabetical whatever order the
    // handler filled them in.
    EXPECT_EQ(queries[0].value("device_info").toObject().keys(), QStringList({"model", "name", "type", "version"}));
    // A refusal reaches the login form as a refused sign-in does.
    EXPECT_TRUE(formErrors.contains("Wrong e-mail or password"));

    // The prepared request alone: it sends nothing and does not wait in the queue.
    auto prepared = TRServerHandler::make<TRLimitedTokenRequest>(pipeline->environment(), "Box", "member-token");
    // Query, device info and address can be read as soon as the handler is made, before it is
    // queued.
    EXPECT_EQ(prepared->query().value("service").toString(), "Box");
    EXPECT_EQ(prepared->deviceInfo().keys(), QStringList({"model", "name", "type", "version"}));
    EXPECT_TRUE(prepared->url().path().endsWith("/team/member/limited_token/get"));
    const int sent = int(queries.size());
    queue(prepared);
    EXPECT_TRUE(pipeline->manager().getQueue().empty());
    // Gives a late request time to arrive; without the wait the unchanged count would prove
    // little.
    runEventsFor(200);
    EXPECT_EQ(queries.size(), sent);
}

TEST_F(DormantNetTest, TheLoginCodeNeedsTheSignedInUsersToken)
{
    int errors = 0;
    QStringList codes;
    // Makes a new handler for each attempt, with callbacks that write to the same two records, so
    // errors and codes add up over both attempts.
    auto make = [&] {
        return TRServerHandler::make<TRAuthCodeHandler>(
            pipeline->environment(), [&](TRAuthCodeHandler&, const QString& code) { codes << code; },
            [&](TRAuthCodeHandler&) { ++errors; });
    };
    queue(make());
    ASSERT_TRUE(waitForQueue());
    EXPECT_EQ(errors, 1);
    // Without an account the handler fails before it sends anything.
    EXPECT_EQ(server.requestCount(), 0);

    kit.signIn("code-token");
    QJsonObject query;
    server.on("POST", "/v1/rpc/login/token/generate_code", [&](const HttpsFakeRequest& request) {
        QStringList problems;
        // An unreadable body becomes an empty object, so the comparison below fails instead of an
        // empty optional being read.
        query = FakeMakerApi::formQuery(request, problems).value_or(QJsonObject());
        return HttpsFakeReply::json(R"({"result":true,"code":"QX-42"})");
    });
    queue(make());
    ASSERT_TRUE(waitForQueue());
    EXPECT_EQ(codes, QStringList{"QX-42"});
    // Comparing the whole object also rules out any field beside the token.
    EXPECT_EQ(query, QJsonObject({{"access_token", "code-token"}}));
    // Still the one error from the attempt without an account.
    EXPECT_EQ(errors, 1);
}

} // namespace
