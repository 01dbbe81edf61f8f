// 100 MiB through the upload in parts to the maker's API fake and its object store on
// 127.0.0.1, against curl putting the same file to the same store (curl -T) in the same run.
// The upload sends one part at a time, as the protocol allows (each part's address comes with
// the confirmation of the one before). peak_growth_MiB is how far the process's peak resident
// memory rose above its figure before the upload (the idle figure), to compare with the part
// size (part_MiB). BM_UploadFileMemory hands over a sparse file of 10 MB, 1 GB and 4 GB
// ("tavrilen --upload FILE": the item made from the path, queued for the default service):
// peak_MiB is the process's peak resident memory during that upload, peak_growth_MiB its rise
// above the figure before, which stays near the part size whatever the file's size. Run by hand:
//   build-release/bin/bench_upload_multipart
#include "UploadBenchParts.h"
#include "UploadBenchPipeline.h"
#include "foundation/TREndpoints.h"
#include "foundation/TRFolders.h"
#include "foundation/TRLogManager.h"
#include "foundation/TRNotificationCenter.h"
#include "foundation/TRSystemScheduler.h"
#include "image/TRFileManager.h"
#include "platform/TRWorkspace.h"
#include "settings/TRSettingsManager.h"
#include "support/FakeKeychain.h"
#include "support/FakeMakerApi.h"
#include "support/FakeObjectStore.h"
#include "support/HttpsFake.h"
#include "support/TestCertificates.h"
#include "support/TestEnvironment.h"
#include "upload/TRUploadPipeline.h"
#include "upload/TRUploadTavrilenComplex.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <string>

namespace {

using namespace tavrilen::test;

const QString benchToken = QStringLiteral("bench-multipart-token-1");
constexpr qint64 benchSize = 100 * 1024 * 1024;

struct Bench {
    Bench()
    {
        home = useFreshHome();
        api.setObjectStore(&store);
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
        settings->setAfterUploadCopyLink(0);
        settings->setShortLinks(false);

        TRUploadEnvironment environment;
        pipeline = benchPipeline({network, endpoints, settings.get(), log.get(), clock, center, files.get(), workspace},
                                 environment, objects);

        // Noise, written in pieces: the file is never whole in memory.
        path = home + "/archive.bin";
        QFile file(path);
        if (file.open(QIODevice::WriteOnly)) {
            QByteArray piece(1024 * 1024, Qt::Uninitialized);
            quint32 state = 11;
            for (qint64 written = 0; written < benchSize; written += piece.size()) {
                for (char& byte : piece) {
                    state = state * 1664525u + 1013904223u;
                    byte = char(state >> 24);
                }
                file.write(piece);
            }
        }
        object = TRUploadObject::initWithFilepath(path, QStringLiteral("application/octet-stream"),
                                                  std::uint64_t(benchSize), objects);
    }

    QString home;
    HttpsFake server;
    FakeObjectStore store{false};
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
    TRUploadObject::Environment objects;
    QString path;
    std::shared_ptr<TRUploadObject> object;
};

Bench& bench()
{
    static Bench shared;
    return shared;
}

void BM_TavrilenMultipartUpload(benchmark::State& state)
{
    Bench& b = bench();
    if (!b.server.isRunning() || !b.store.isRunning() || !b.object) {
        state.SkipWithError("no fake server, store or file");
        return;
    }
    qint64 growth = 0;
    for (auto _ : state) {
        const int finished = int(b.api.multipartUploads().size());
        QCoreApplication::processEvents();
        const qint64 idle = statusField("VmRSS:");
        resetPeak();
        QElapsedTimer clock;
        clock.start();
        QEventLoop loop;
        FinishingQueue finishing(b.pipeline->manager(), loop);
        queueUpload<TRUploadTavrilenComplex>(*b.pipeline, b.object, finishing);
        QTimer::singleShot(300000, &loop, &QEventLoop::quit);
        loop.exec();
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        growth = std::max(growth, statusField("VmHWM:") - idle);
        const auto uploads = b.api.multipartUploads();
        if (uploads.size() != finished + 1 || uploads.last().fileId.isEmpty()
            || uploads.last().confirmedParts != int(TRUploadTavrilenComplex::chunkCountForFileSize(benchSize))) {
            state.SkipWithError("the upload did not finish");
            return;
        }
        // The link step's half second is not the upload's.
        QEventLoop settle;
        QTimer::singleShot(600, &settle, &QEventLoop::quit);
        settle.exec();
    }
    state.SetBytesProcessed(state.iterations() * benchSize);
    state.counters["peak_growth_MiB"] = double(growth) / (1024.0 * 1024.0);
    state.counters["part_MiB"] = double(TRUploadTavrilenComplex::minChunkSize) / (1024.0 * 1024.0);
    state.counters["parts"] = double(TRUploadTavrilenComplex::chunkCountForFileSize(benchSize));
}

void BM_CurlPut(benchmark::State& state)
{
    Bench& b = bench();
    if (QStandardPaths::findExecutable("curl").isEmpty()) {
        state.SkipWithError("curl is not installed (tools/deps)");
        return;
    }
    for (auto _ : state) {
        const qint64 before = b.store.plainBytes();
        QProcess curl;
        curl.start("curl",
                   {"-s", "-o", "/dev/null", "-w", "%{time_total}", "--cacert", TestCertificates::shared().caPem, "-T",
                    b.path, b.store.url("/plain/archive.bin").toString()});
        curl.waitForFinished(300000);
        state.SetIterationTime(QString::fromLatin1(curl.readAllStandardOutput()).toDouble());
        if (b.store.plainBytes() != before + benchSize) {
            state.SkipWithError("the store did not take curl's upload");
            return;
        }
    }
    state.SetBytesProcessed(state.iterations() * benchSize);
}

// Whether an upload to the API finished (a simple one stored, or one in parts confirmed).
int finishedUploads(const FakeMakerApi& api)
{
    int finished = int(api.files().size());
    for (const auto& upload : api.multipartUploads())
        finished += upload.fileId.isEmpty() ? 0 : 1;
    return finished;
}

void BM_UploadFileMemory(benchmark::State& state)
{
    Bench& b = bench();
    if (!b.server.isRunning() || !b.store.isRunning()) {
        state.SkipWithError("no fake server or store");
        return;
    }
    const qint64 size = state.range(0) * 1024 * 1024;
    const QString path = b.home + QStringLiteral("/handed-%1.bin").arg(state.range(0));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || !file.resize(size)) {
            state.SkipWithError("no sparse file");
            return;
        }
    }
    qint64 peak = 0;
    qint64 growth = 0;
    for (auto _ : state) {
        QCoreApplication::processEvents();
        const qint64 idle = statusField("VmRSS:");
        resetPeak();
        QElapsedTimer clock;
        clock.start();
        const int before = finishedUploads(b.api);
        // As the program does it: the item is made from the path, then queued for the default service.
        const auto object = TRUploadObject::initWithFilepath(path, b.objects);
        if (!object || !b.pipeline->manager().uploadObject(object)) {
            state.SkipWithError("the file was not taken");
            return;
        }
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (finishedUploads(b.api) > before || !b.api.problems().isEmpty())
                loop.quit();
        });
        poll.start(20);
        QTimer::singleShot(1800000, &loop, &QEventLoop::quit);
        loop.exec();
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        peak = std::max(peak, statusField("VmHWM:"));
        growth = std::max(growth, statusField("VmHWM:") - idle);
        if (finishedUploads(b.api) <= before) {
            state.SkipWithError("the upload did not finish");
            return;
        }
        // The link step's half second is not the upload's.
        QEventLoop settle;
        QTimer::singleShot(600, &settle, &QEventLoop::quit);
        settle.exec();
    }
    QFile::remove(path);
    state.SetBytesProcessed(state.iterations() * size);
    state.counters["peak_MiB"] = double(peak) / (1024.0 * 1024.0);
    state.counters["peak_growth_MiB"] = double(growth) / (1024.0 * 1024.0);
}

// 10 MB, 1 GB and 4 GB (in MiB).
BENCHMARK(BM_UploadFileMemory)->Arg(10)->Arg(1024)->Arg(4096)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

BENCHMARK(BM_TavrilenMultipartUpload)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_CurlPut)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_TavrilenMultipartUpload)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_CurlPut)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

} // namespace
