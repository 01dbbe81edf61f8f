// Digest throughput: in memory, and streamed from a file 4,096 bytes at a time as the file
// digests read it. Run by hand: build/bin/bench_foundation_hashing
#include "foundation/DataHelpers.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

QByteArray payload(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    quint32 state = 1;
    for (char& c : bytes) {
        state = state * 1664525u + 1013904223u;
        c = static_cast<char>(state >> 24);
    }
    return bytes;
}

void digestInMemory(benchmark::State& state)
{
    const QByteArray bytes = payload(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(TRData::sha256(bytes));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

// Hashes a file of the benchmark's size with the given file digest.
template<typename Digest> void fileDigest(benchmark::State& state, Digest digest)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("payload");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(payload(state.range(0))) != state.range(0)) {
        state.SkipWithError("cannot write the payload file");
        return;
    }
    file.close();
    for (auto _ : state)
        benchmark::DoNotOptimize(digest(path));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void digestFromFile(benchmark::State& state)
{
    fileDigest(state, [](const QString& path) { return TRData::sha256FromFile(path); });
}

void md5FromFile(benchmark::State& state)
{
    fileDigest(state, [](const QString& path) { return TRData::md5FromFile(path); });
}

void deflateAndInflate(benchmark::State& state)
{
    QByteArray text;
    while (text.size() < state.range(0))
        text += "{\"Name\": \"Upload\", \"Time\": \"2024.01.01 10:00:00\", \"Method\": \"upload: 42\"},\n";
    for (auto _ : state)
        benchmark::DoNotOptimize(TRData::zlibInflate(*TRData::zlibDeflate(text)));
    state.SetBytesProcessed(state.iterations() * text.size());
}

} // namespace

BENCHMARK(digestInMemory)->Arg(1 << 20)->Arg(64 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(digestFromFile)->Arg(1 << 20)->Arg(64 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(md5FromFile)->Arg(64 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(deflateAndInflate)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
