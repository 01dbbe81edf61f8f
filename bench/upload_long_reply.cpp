// An upload to the maker's API (an HTTPS fake on 127.0.0.1) whose server answers far more than
// any answer of the service: ten gigabytes announced with Content-Length, an endless stream of
// chunks, and an endless stream of gzip-compressed chunks; and, as the yardstick, the service's
// own short answer. Each upload goes through the program's upload pipeline (TRUploadTavrilenSimple
// over TRHTTPRequest) in the program's event loop. Counters: peak_rss_mib, the resident memory
// the upload added at its peak (VmHWM reset before each upload, against VmRSS then);
// server_sent_mib, what the server had sent when the program hung up; failed, 1 when the upload
// ended with an error in the error log (as it must for the long answers). Target: peak_rss_mib of a long answer within
// 64 MiB of the yardstick's. Run by hand:
//   build-release/bin/bench_upload_long_reply
#include "UploadBenchParts.h"
#include "UploadBenchPipeline.h"
#include "foundation/TREndpoints.h"
#include "foundation/TRFolders.h"
#include "foundation/TRLogManager.h"
#include "foundation/TRNotificationCenter.h"
#include "foundation/TRSystemScheduler.h"
#include "image/TRFileManager.h"
#include "settings/TRSettingsManager.h"
#include "support/FakeKeychain.h"
#include "support/FakeMakerApi.h"
#include "support/HttpsFake.h"
#include "support/TestEnvironment.h"
#include "upload/TRUploadPipeline.h"
#include "upload/TRUploadTavrilenSimple.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QNetworkAccessManager>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace tavrilen::test;

const QString longReplyToken = QStringLiteral("bench-token-long-reply");
constexpr qint64 tenGigabytes = 10LL * 1024 * 1024 * 1024;

enum class Answer { Announced, Chunked, Compressed, Short };

struct LongReplyBench {
    LongReplyBench()
    {
        home = useFreshHome();
        log = std::make_unique<TRLogManager>(TRFolders::stateDir(), clock);
        settings = benchSettings(center, log.get(), keychain);
        files = benchFiles(settings.get(), log.get(), clock);
        endpoints.applyOverrideFile(HttpsFake::writeEndpointsFile(home + "/endpoints", api.endpoints()));
        endpoints.installTrust();
        auto account = settings->accounts()->tavrilen();
        account->setUserName(QStringLiteral("bench@example.com"));
        account->setToken(longReplyToken);
        account->setIsNull(false);
        settings->setAfterUploadOpenBrowser(false);
        settings->setShortLinks(false);

        TRUploadEnvironment environment;
        TRUploadObject::Environment objects;
        pipeline = benchPipeline({network, endpoints, settings.get(), log.get(), clock, center, files.get(), workspace},
                                 environment, objects);

        QImage picture(320, 240, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        const QString path = home + "/capture.png";
        picture.save(path, "PNG");
        object = TRUploadObject::initWithFilepath(path, objects);
    }

    QString home;
    HttpsFake server;
    FakeMakerApi api{server, longReplyToken};
    FakeKeychain keychain;
    TRSystemScheduler clock;
    TRNotificationCenter center;
    TREndpoints endpoints;
    QNetworkAccessManager network;
    NoWorkspace workspace;
    std::unique_ptr<TRLogManager> log;
    std::unique_ptr<TRSettingsManager> settings;
    std::unique_ptr<TRFileManager> files;
    std::unique_ptr<TRUploadPipeline> pipeline;
    std::shared_ptr<TRUploadObject> object;
};

LongReplyBench& longReplyBench()
{
    static LongReplyBench shared;
    return shared;
}

void BM_UploadAnswer(benchmark::State& state)
{
    LongReplyBench& b = longReplyBench();
    if (!b.server.isRunning() || !b.object) {
        state.SkipWithError("no fake server or capture");
        return;
    }
    const auto answer = Answer(state.range(0));
    if (answer == Answer::Short)
        b.api.setFileReply({});
    else
        b.api.setFileReply([answer](const HttpsFakeRequest&) {
            auto reply = HttpsFakeReply::json(replyText({{"result", true}, {"file_id", "f1"}}));
            reply.paddedTo = tenGigabytes;
            reply.chunked = answer != Answer::Announced;
            // The fake compresses JSON for a client that takes gzip, and nothing else.
            reply.contentType = answer == Answer::Compressed ? "application/json" : "application/octet-stream";
            return reply;
        });
    qint64 peak = 0;
    qint64 sent = 0;
    int failed = 0;
    for (auto _ : state) {
        b.network.clearConnectionCache();
        const auto errors = b.log->errorLog().size();
        const qint64 sentBefore = b.server.paddingSent();
        resetPeak();
        const qint64 before = statusField("VmRSS:");
        QElapsedTimer clock;
        clock.start();
        QEventLoop loop;
        FinishingQueue finishing(b.pipeline->manager(), loop);
        queueUpload<TRUploadTavrilenSimple>(*b.pipeline, b.object, finishing);
        // Far longer than any sound answer takes: an upload still running then has not ended.
        QTimer::singleShot(120000, &loop, &QEventLoop::quit);
        loop.exec();
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        peak = std::max(peak, statusField("VmHWM:") - before);
        sent = std::max(sent, b.server.paddingSent() - sentBefore);
        failed = b.log->errorLog().size() > errors ? 1 : 0;
    }
    state.counters["peak_rss_mib"] = double(peak) / (1024.0 * 1024.0);
    state.counters["server_sent_mib"] = double(sent) / (1024.0 * 1024.0);
    state.counters["failed"] = failed;
}

} // namespace

BENCHMARK(BM_UploadAnswer)
    ->ArgName("answer")
    ->Arg(int(Answer::Short))
    ->Arg(int(Answer::Announced))
    ->Arg(int(Answer::Chunked))
    ->Arg(int(Answer::Compressed))
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
