// The logs on the caller's thread: what adding errors costs the thread that adds them (the
// interface's thread, when a forwarded command names 20,000 unknown actions), and how long a
// start spends loading a log of 61 MB, or one of 200 lines in the older text form.
// Run by hand: build/bin/bench_foundation_logs
#include "foundation/TRLogManager.h"
#include "foundation/TRSystemScheduler.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// The real clock; one for the whole program.
TRScheduler& benchClock()
{
    static TRSystemScheduler clock;
    return clock;
}

// Adds errors in a row on this thread; reported: the time this thread spent adding them, and
// the time until all of them were on disk.
void errorsInARow(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    double addSeconds = 0;
    double onDiskSeconds = 0;
    for (auto _ : state) {
        QTemporaryDir dir;
        TRLogManager log(dir.path(), benchClock());
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < count; ++i)
            log.addError(QStringLiteral("Unknown action"), QStringLiteral("no command is named \"%1\"").arg(i),
                         std::nullopt, QStringLiteral("bench: 1"));
        addSeconds = timer.nsecsElapsed() / 1e9;
        log.flushError();
        onDiskSeconds = timer.nsecsElapsed() / 1e9;
    }
    state.counters["caller_s"] = addSeconds;
    state.counters["on_disk_s"] = onDiskSeconds;
}

// Loads a log file of about the given MiB, as every start does.
void loadLongLog(benchmark::State& state)
{
    QTemporaryDir dir;
    QJsonArray entries;
    const QJsonObject entry{{QStringLiteral("Name"), QStringLiteral("Attempt to clean directory /home/user/.cache/x")},
                            {QStringLiteral("Time"), QStringLiteral("2024.05.05 07:08:09 GMT+02:00 (Berlin Time)")},
                            {QStringLiteral("Method"), QStringLiteral("bool TRFileManager::cleanDirectory(): 321")}};
    QByteArray content = QJsonDocument(QJsonArray{entry}).toJson(QJsonDocument::Indented);
    const QByteArray one = content.mid(content.indexOf('{'), content.lastIndexOf('}') - content.indexOf('{') + 1);
    content = "[\n";
    while (content.size() < state.range(0) * 1024 * 1024)
        content += one + ",\n";
    content += one + "\n]\n";
    for (auto _ : state) {
        state.PauseTiming();
        for (const char* name : {"/activity.log", "/error.log"}) {
            QFile file(dir.path() + QLatin1String(name));
            file.open(QIODevice::WriteOnly);
            file.write(content);
        }
        state.ResumeTiming();
        auto log = std::make_unique<TRLogManager>(dir.path(), benchClock());
        benchmark::DoNotOptimize(log->activityLog().size());
        state.PauseTiming(); // trimming the files is the writing thread's, not the start's
        log.reset();
        state.ResumeTiming();
    }
    state.counters["file_MiB"] = content.size() / 1024.0 / 1024.0;
}

// Loads a log in the older text form ("[yyyy.MM.dd HH:mm:ss]  text" lines): each line kept
// gets its time written in the entries' format.
void loadOlderTextLog(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/activity.log");
    QByteArray content;
    for (int i = 0; i < state.range(0); ++i)
        content += QStringLiteral("[2019.03.%1 10:11:12]  Cleaned all %2 files\n")
                       .arg(i % 28 + 1, 2, 10, QLatin1Char('0'))
                       .arg(i)
                       .toUtf8();
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(content);
    file.close();
    for (auto _ : state)
        benchmark::DoNotOptimize(TRLogManager::retrieveLog(path).size());
}

} // namespace

BENCHMARK(loadOlderTextLog)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(errorsInARow)->Arg(2000)->Arg(20000)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(loadLongLog)->Arg(61)->Iterations(3)->Unit(benchmark::kMillisecond);
