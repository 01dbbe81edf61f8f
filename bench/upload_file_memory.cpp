// A file handed over for upload ("tavrilen --upload FILE"), 10 MB, 1 GB and 4 GB, sparse (the
// disk holds nothing, the upload reads every byte), made into an upload item as the program makes
// it and sent through the queue to the maker's API fake and its object store on 127.0.0.1 (parts
// above the simple upload's size). peak_MiB is the process's peak resident memory during the
// upload, peak_growth_MiB how far it rose above its figure before (it stays near the part size
// whatever the file's size). Run by hand:
//   build-release/bin/bench_upload_file_memory
#include "UploadBenchParts.h"
#include "foundation/TREndpoints.h"
#include "foundation/TRFolders.h"
#include "foundation/TRLogManager.h"
#include "foundation/TRNotificationCenter.h"
#include "foundation/TRSystemScheduler.h"
#include "image/TRFileManager.h"
#include "settings/TRSettingsManager.h"
#include "support/FakeKeychain.h"
#include "support/FakeMakerApi.h"
#include "support/FakeObjectStore.h"
#include "support/HttpsFake.h"
#include "support/TestEnvironment.h"
#include "upload/TRUploadObject.h"
#include "upload/TRUploadPipeline.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <string>

namespace {

using namespace tavrilen::test;

const QString benchToken = QStringLiteral("bench-file-memory-token-1");

struct Bench {
    Bench()
    {
        home = useFreshHome();
        api.setObjectStore(&store);
        log = std::make_unique<TRLogManager>(TRFolders::stateDir(), clock);
        settings = std::make_unique<TRSettingsManager>(TRSettingsManager::Environment{
            TRFolders::settingsDir(), &center, log.get(), nullptr, {}, {}, {}, &keychain, {}, nullptr, nullptr});
        TRSettingsManager* tree = settings.get();
        files = std::make_unique<TRFileManager>(TRFileManager::Environment{[tree] { return tree->advanced(); },
                                                                           TRFolders::defaultSaveDir(),
                                                                           TRFolders::tmpDir(),
                                                                           TRFolders::movieDir(),
                                                                           log.get(),
                                                                           &clock,
                                                                           {},
                                                                           nullptr,
                                                                           {}});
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
        environment.network = &network;
        environment.endpoints = &endpoints;
        environment.settings = settings.get();
        environment.log = log.get();
        environment.scheduler = &clock;
        environment.notifications = &center;
        environment.files = files.get();
        environment.workspace = &workspace;
        environment.notices = [] { return static_cast<TRUploadNotices*>(nullptr); };
        environment.preferences = [] { return static_cast<TRSettingsWindowLink*>(nullptr); };
        environment.copyText = [](const QString&) {};
        environment.thumbsDir = TRFolders::thumbsDir();
        objects.files = files.get();
        objects.log = log.get();
        objects.imageFileFormat = [] { return 1; };
        objects.jpegQuality = [] { return 90u; };
        objects.shrinkRetina = [] { return false; };
        pipeline = std::make_unique<TRUploadPipeline>(environment, nullptr, objects);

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
};

Bench& bench()
{
    static Bench shared;
    return shared;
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

} // namespace
