// Image encoding on a real busy screenshot (bench/fixtures/busy-desktop-1920x1080.png: terminals
// with source code, pictures, a photographic wallpaper), in-process and against the usual
// command-line encoders given the same pixels: the PNG encoder itself on every core and on one,
// libpng through Qt's writer, saving through the file manager as the program saves a capture
// (encode, write a temporary file, flush it to disk, rename), JPEG likewise. Each benchmark
// reports wall time, cpu_ms (the CPU time of every thread, or of the whole peer process, per
// image), the threads it used and the file's bytes; the PNG encoder also on the same pixels as a
// narrow, tall picture. Run from a Release build:
//   build-release/bin/bench_foundation_image_encoding
// ImageMagick's convert and cjpeg are measured when present (tools/deps --bench).
#include "image/TRFileManager.h"
#include "image/TRImage.h"
#include "image/TRPngEncoder.h"
#include "settings/TRAdvancedSettingsItem.h"

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImageWriter>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cstdio>
#include <ctime>
#include <vector>

extern char** environ;

namespace {
double processCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1e6;
}

struct Fixture {
    QTemporaryDir dir;
    QImage screenshot = QImage(QStringLiteral(TAVRILEN_SOURCE_DIR "/bench/fixtures/busy-desktop-1920x1080.png"))
                            .convertToFormat(QImage::Format_RGB32);
    QString ppm = dir.path() + QStringLiteral("/in.ppm");
    std::shared_ptr<TRAdvancedSettingsItem> advanced
        = std::make_shared<TRAdvancedSettingsItem>(QStringLiteral("Advanced"));
    std::unique_ptr<TRFileManager> files;
    Fixture()
    {
        screenshot.convertToFormat(QImage::Format_RGB888).save(ppm, "PPM");
        TRFileManager::Environment environment;
        environment.advanced = [this] { return advanced; };
        environment.defaultSaveDir = dir.path() + QStringLiteral("/Pictures/Tavrilen");
        environment.tmpDir = dir.path() + QStringLiteral("/tmp");
        environment.moviesDir = dir.path() + QStringLiteral("/Videos/Tavrilen");
        files = std::make_unique<TRFileManager>(environment);
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

void writeFile(const QString& path, const QByteArray& data)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(data);
}

// The loop's CPU time per image, the threads and the bytes of the result.
class Usage {
public:
    explicit Usage(benchmark::State& state, int threads)
        : m_state(state)
        , m_threads(threads)
        , m_start(processCpuMs())
    {
    }
    ~Usage()
    {
        m_state.counters["cpu_ms"]
            = (processCpuMs() - m_start) / double(std::max<benchmark::IterationCount>(1, m_state.iterations()));
        m_state.counters["threads"] = m_threads;
        m_state.counters["bytes"] = double(bytes);
    }
    qint64 bytes = 0;

private:
    benchmark::State& m_state;
    int m_threads;
    double m_start;
};

void BM_PngOurs(benchmark::State& state)
{
    // 0: every core, as the program encodes.
    const int threads = int(state.range(0));
    Usage usage(state, threads > 0 ? threads : QThread::idealThreadCount());
    for (auto _ : state) {
        const QByteArray png = TRPngEncoder::encode(fixture().screenshot, threads);
        writeFile(fixture().dir.path() + QStringLiteral("/ours.png"), png);
        usage.bytes = png.size();
    }
}

// libpng with its own choices (every filter, zlib's default level), as Qt writes PNG.
void BM_PngLibpngThroughQt(benchmark::State& state)
{
    Usage usage(state, 1);
    for (auto _ : state) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QImageWriter(&buffer, "png").write(fixture().screenshot);
        writeFile(fixture().dir.path() + QStringLiteral("/qt.png"), buffer.data());
        usage.bytes = buffer.data().size();
    }
}

void BM_JpegQuality90Qt(benchmark::State& state)
{
    Usage usage(state, 1);
    for (auto _ : state) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        writer.setQuality(90);
        writer.write(fixture().screenshot);
        writeFile(fixture().dir.path() + QStringLiteral("/ours.jpg"), buffer.data());
        usage.bytes = buffer.data().size();
    }
}

// A command-line encoder of the same pixels, run as its users run it; its exit status checked.
void runTool(benchmark::State& state, const QString& program, const QStringList& arguments, const QString& output)
{
    const QString path = QStandardPaths::findExecutable(program);
    if (path.isEmpty()) {
        state.SkipWithError(qPrintable(program + QStringLiteral(" is not installed (tools/deps --bench)")));
        return;
    }
    std::vector<QByteArray> storage{QFile::encodeName(path)};
    for (const QString& argument : arguments)
        storage.push_back(QFile::encodeName(argument));
    std::vector<char*> argv;
    for (QByteArray& item : storage)
        argv.push_back(item.data());
    argv.push_back(nullptr);
    double cpu = 0;
    for (auto _ : state) {
        pid_t pid = -1;
        if (::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
            state.SkipWithError("could not start");
            return;
        }
        int status = 0;
        struct rusage usage { };
        ::wait4(pid, &status, 0, &usage);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError(qPrintable(program + QStringLiteral(" failed")));
            return;
        }
        cpu += double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0
               + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
    }
    state.counters["cpu_ms"] = cpu / double(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["threads"] = 1;
    state.counters["bytes"] = double(QFile(output).size());
}

void BM_PngImageMagick(benchmark::State& state)
{
    const QString out = fixture().dir.path() + QStringLiteral("/magick.png");
    runTool(state, QStringLiteral("convert"), {fixture().ppm, out}, out);
}

void BM_JpegCjpeg90(benchmark::State& state)
{
    const QString out = fixture().dir.path() + QStringLiteral("/cjpeg.jpg");
    runTool(state, QStringLiteral("cjpeg"),
            {QStringLiteral("-quality"), QStringLiteral("90"), QStringLiteral("-outfile"), out, fixture().ppm}, out);
}

// The same pixels as a picture 8 pixels wide and 259,200 tall (a strip, a narrow window, a GIF
// whose few bytes describe a tall picture): its cost per pixel should stay that of the screenshot.
void BM_PngOursNarrow(benchmark::State& state)
{
    const QImage& wide = fixture().screenshot;
    const int width = 8;
    const QImage narrow = QImage(wide.constBits(), width, int(wide.sizeInBytes() / (width * 4)), width * 4,
                                 QImage::Format_RGB32)
                              .copy();
    Usage usage(state, QThread::idealThreadCount());
    for (auto _ : state) {
        const QByteArray png = TRPngEncoder::encode(narrow, 0);
        usage.bytes = png.size();
    }
}

// A capture saved as the program saves it: the file manager's encoding, written atomically.
void BM_PngFileManager(benchmark::State& state)
{
    Usage usage(state, QThread::idealThreadCount());
    const QString path = fixture().dir.path() + QStringLiteral("/manager.png");
    for (auto _ : state) {
        // A new capture each time: the encoding an image remembers would otherwise be reused.
        const TRImage image(fixture().screenshot.copy());
        if (!fixture().files->saveImageAtPath(image, path, TRAdvancedSettingsItem::PNG, 90, false))
            state.SkipWithError("not saved");
    }
    usage.bytes = QFile(path).size();
}

void BM_JpegQuality90FileManager(benchmark::State& state)
{
    Usage usage(state, 1);
    const QString path = fixture().dir.path() + QStringLiteral("/manager.jpg");
    for (auto _ : state) {
        const TRImage image(fixture().screenshot.copy());
        if (!fixture().files->saveImageAtPath(image, path, TRAdvancedSettingsItem::JPEG, 90, false))
            state.SkipWithError("not saved");
    }
    usage.bytes = QFile(path).size();
}
} // namespace

BENCHMARK(BM_PngOurs)->Arg(0)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(BM_PngOursNarrow)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(BM_PngLibpngThroughQt)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(BM_PngImageMagick)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_PngFileManager)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(BM_JpegQuality90Qt)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(BM_JpegCjpeg90)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_JpegQuality90FileManager)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Loaded before the clocks run.
    if (fixture().screenshot.isNull()) {
        std::fprintf(stderr, "bench/fixtures/busy-desktop-1920x1080.png could not be read\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
