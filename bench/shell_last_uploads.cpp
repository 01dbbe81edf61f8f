// The tray's "Latest Uploads" submenu opened again and again over a history of eight uploads,
// with titles of a few words and of two megabytes each (a history a hostile or broken program
// wrote): the main thread's time per opening, and what each opening adds to the resident
// memory over 300 openings (rss_growth_kib_per_open; the menu reuses its rows, so it is about
// nothing). Targets: an opening of the two-megabyte titles within 50 ms; rss_growth_kib_per_open
// below 4. Runs without a desktop (Qt's offscreen platform) unless one is given. Run by hand:
//   build-release/bin/bench_shell_last_uploads
#include "UploadBenchParts.h"
#include "foundation/TRFolders.h"
#include "foundation/TRLogManager.h"
#include "foundation/TRSystemScheduler.h"
#include "platform/TRWorkspace.h"
#include "shell/TRLastUploadsMenu.h"
#include "shell/TRTagTooltipWindow.h"
#include "upload/TRLastImagesInfo.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

struct LastUploadsBench {
    explicit LastUploadsBench(int titleLength)
    {
        QFile file(folder.path() + "/info.crd");
        file.open(QIODevice::WriteOnly);
        for (int i = 0; i < 8; ++i)
            file.write(QStringLiteral("(null)::::%1::::%2::::https://tavrilen.com/%3::::image\n")
                           .arg(1700000000 + i)
                           .arg(QString(titleLength, QChar('A' + i)))
                           .arg(i)
                           .toUtf8());
    }

    QTemporaryDir folder;
    TRSystemScheduler clock;
    TRLogManager log{folder.path() + "/logs", clock};
    TRLastImagesInfo history{folder.path(), log};
    NoWorkspace workspace;
    TRTagTooltipWindow tooltip{clock};
    TRLastUploadsMenu menu{TRLastUploadsMenu::Environment{history, folder.path(), workspace, tooltip,
                                                          [](const QString&) {}, [] { return false; }}};
};

void BM_OpenLatestUploads(benchmark::State& state)
{
    LastUploadsBench bench(int(state.range(0)));
    emit bench.menu.aboutToShow(); // the rows are made at the first opening
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const qint64 before = statusField("VmRSS:");
    qint64 openings = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        // As the panel opens it: the menu is told it is about to show.
        emit bench.menu.aboutToShow();
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ++openings;
    }
    const qint64 after = statusField("VmRSS:");
    state.counters["rss_growth_kib_per_open"] = double(after - before) / 1024.0 / double(std::max<qint64>(openings, 1));
    state.counters["rows"] = double(bench.menu.actions().size());
}

} // namespace

BENCHMARK(BM_OpenLatestUploads)
    ->ArgName("title_chars")
    ->Arg(40)
    ->Arg(2 * 1024 * 1024)
    ->Iterations(300)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TRFolders::setProductName(QStringLiteral("Tavrilen"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
