// The one-request upload of a 5 MB capture to an HTTPS fake of the maker's API on 127.0.0.1,
// against curl posting the same bytes (curl -F) to the same fake in the same run. Each upload
// opens a new connection, as curl does. While the program uploads, a 16 ms timer on the main
// thread measures how long the main thread was held: max_gap_ms (BM_IdleMainThread gives the
// same timer's gaps with nothing to do, the machine's own share). Run by hand:
//   build-release/bin/bench_upload_simple
#include "UploadBenchParts.h"
#include "UploadBenchPipeline.h"
#include "foundation/TREndpoints.h"
#include "foundation/TRFolders.h"
#include "foundation/TRLogManager.h"
#include "foundation/TRNotificationCenter.h"
#include "foundation/TRScheduler.h"
#include "foundation/TRSystemScheduler.h"
#include "image/TRFileManager.h"
#include "platform/TRWorkspace.h"
#include "settings/TRSettingsManager.h"
#include "support/FakeKeychain.h"
#include "support/FakeMakerApi.h"
#include "support/HttpsFake.h"
#include "support/TestCertificates.h"
#include "support/TestEnvironment.h"
#include "upload/TRTavrilenAPI.h"
#include "upload/TRUploadPipeline.h"
#include "upload/TRUploadTavrilenSimple.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace tavrilen::test;

const QString benchToken = QStringLiteral("bench-token-1234567");

// A PNG capture of about 5 MB: noise does not compress.
QByteArray capturePng()
{
    QImage image(1300, 1300, QImage::Format_RGB32);
    quint32 state = 7;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            state = state * 1664525u + 1013904223u;
            image.setPixel(x, y, state | 0xFF000000u);
        }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG", 0);
    return png;
}

// The fake, an environment pointed at it, the pipeline, and the capture on disk.
struct Bench {
    Bench()
    {
        home = useFreshHome();
        log = std::make_unique<TRLogManager>(TRFolders::stateDir(), clock);
        settings = benchSettings(center, log.get(), keychain);
        files = benchFiles(settings.get(), log.get(), clock);
        endpoints.applyOverrideFile(HttpsFake::writeEndpointsFile(home + "/endpoints", api.endpoints()));
        endpoints.installTrust();
        auto account = settings->accounts()->tavrilen();
        account->setUserName(QStringLiteral("bench@example.com"));
        account->setToken(benchToken);
        account->setIsNull(false);
        settings->setAfterUploadOpenBrowser(false);

        TRUploadEnvironment environment;
        TRUploadObject::Environment objects;
        pipeline = benchPipeline({network, endpoints, settings.get(), log.get(), clock, center, files.get(), workspace},
                                 environment, objects);

        capture = capturePng();
        capturePath = home + "/capture.png";
        QFile file(capturePath);
        if (file.open(QIODevice::WriteOnly))
            file.write(capture);
        object = TRUploadObject::initWithFilepath(capturePath, objects);
        query = QString::fromUtf8(TRTavrilenAPI::queryText(
            {{QStringLiteral("access_token"), benchToken}, {QStringLiteral("title"), object->filename()}}));
    }

    QString home;
    HttpsFake server;
    FakeMakerApi api{server, benchToken};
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
    QByteArray capture;
    QString capturePath;
    QString query;
    std::shared_ptr<TRUploadObject> object;
};

Bench& bench()
{
    static Bench shared;
    return shared;
}

void BM_TavrilenSimpleUpload(benchmark::State& state)
{
    Bench& b = bench();
    if (!b.server.isRunning() || !b.object) {
        state.SkipWithError("no fake server or capture");
        return;
    }
    double maxGap = 0;
    for (auto _ : state) {
        b.network.clearConnectionCache();
        const int stored = b.api.files().size();
        // The main thread's timer: the longest wait between two of its ticks.
        QElapsedTimer sinceTick;
        QTimer ticker;
        ticker.setTimerType(Qt::PreciseTimer);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            maxGap = std::max(maxGap, double(sinceTick.nsecsElapsed()) / 1e6);
            sinceTick.restart();
        });
        QElapsedTimer clock;
        clock.start();
        sinceTick.start();
        ticker.start(16);
        // The program's own event loop, as the tray runs it.
        QEventLoop loop;
        FinishingQueue finishing(b.pipeline->manager(), loop);
        queueUpload<TRUploadTavrilenSimple>(*b.pipeline, b.object, finishing);
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        loop.exec();
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        ticker.stop();
        if (b.api.files().size() != stored + 1 || b.api.files().last().content != b.capture) {
            state.SkipWithError("the fake did not store the capture");
            return;
        }
    }
    state.counters["max_gap_ms"] = maxGap;
    state.SetBytesProcessed(state.iterations() * b.capture.size());
}

// The same timer with nothing to do: how late the main thread's ticks come on this machine
// anyway (its load), the yardstick for max_gap_ms.
void BM_IdleMainThread(benchmark::State& state)
{
    double maxGap = 0;
    for (auto _ : state) {
        QEventLoop loop;
        QElapsedTimer sinceTick;
        QTimer ticker;
        ticker.setTimerType(Qt::PreciseTimer);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            maxGap = std::max(maxGap, double(sinceTick.nsecsElapsed()) / 1e6);
            sinceTick.restart();
        });
        QElapsedTimer clock;
        clock.start();
        sinceTick.start();
        ticker.start(16);
        QTimer::singleShot(200, &loop, &QEventLoop::quit);
        loop.exec();
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
    }
    state.counters["max_gap_ms"] = maxGap;
}

void BM_CurlUpload(benchmark::State& state)
{
    Bench& b = bench();
    if (QStandardPaths::findExecutable("curl").isEmpty()) {
        state.SkipWithError("curl is not installed (tools/deps)");
        return;
    }
    double wall = 0;
    for (auto _ : state) {
        const int stored = b.api.files().size();
        QProcess curl;
        QElapsedTimer clock;
        clock.start();
        curl.start("curl", {"-s", "-o", "/dev/null", "-w", "%{time_total}", "--cacert",
                            TestCertificates::shared().caPem, "--form-string", "query=" + b.query, "-F",
                            "attachment=@" + b.capturePath + ";type=image/png;filename=image.png",
                            b.server.url("/v1/rpc/file/create").toString()});
        curl.waitForFinished(60000);
        wall += double(clock.nsecsElapsed()) / 1e9;
        state.SetIterationTime(QString::fromLatin1(curl.readAllStandardOutput()).toDouble());
        if (b.api.files().size() != stored + 1 || b.api.files().last().content != b.capture) {
            state.SkipWithError("the fake did not store curl's upload");
            return;
        }
    }
    state.counters["process_ms"] = wall * 1000.0 / double(state.iterations());
    state.SetBytesProcessed(state.iterations() * b.capture.size());
}

BENCHMARK(BM_IdleMainThread)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(30);
BENCHMARK(BM_TavrilenSimpleUpload)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(30);
BENCHMARK(BM_CurlUpload)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(30);
BENCHMARK(BM_TavrilenSimpleUpload)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(30);
BENCHMARK(BM_CurlUpload)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(30);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
