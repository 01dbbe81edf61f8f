// Image encoding against the usual command-line encoders, on a busy 4K screenshot: the PNG
// encoder itself, and saving through the file manager as the program saves a capture (encode,
// write a temporary file, flush it to disk, rename). Run from build/bin; ImageMagick's convert
// and cjpeg are measured in the same run when present.
#include "image/TRFileManager.h"
#include "image/TRImage.h"
#include "image/TRPngEncoder.h"
#include "settings/TRAdvancedSettingsItem.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImageWriter>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {
// Text, photographs and gradients, as a real desktop shows them.
QImage busyScreenshot(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, width, height);
    sky.setColorAt(0, QColor(30, 60, 120));
    sky.setColorAt(1, QColor(220, 180, 140));
    painter.fillRect(image.rect(), sky);

    // "Photographs": smooth noise, upscaled from a coarse random field, plus fine grain.
    QRandomGenerator random(7);
    for (int p = 0; p < 4; ++p) {
        QImage coarse(64, 40, QImage::Format_RGB32);
        for (int y = 0; y < coarse.height(); ++y)
            for (int x = 0; x < coarse.width(); ++x)
                coarse.setPixel(x, y,
                                qRgb(int(random.bounded(256)), int(random.bounded(256)), int(random.bounded(256))));
        QImage photo = coarse.scaled(width / 3, height / 3, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        for (int y = 0; y < photo.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(photo.scanLine(y));
            for (int x = 0; x < photo.width(); ++x) {
                const int g = int(random.bounded(24)) - 12;
                line[x] = qRgb(std::clamp(qRed(line[x]) + g, 0, 255), std::clamp(qGreen(line[x]) + g, 0, 255),
                               std::clamp(qBlue(line[x]) + g, 0, 255));
            }
        }
        painter.drawImage((p % 2) * width / 2 + 40, (p / 2) * height / 2 + 40, photo);
    }

    // Windows full of text.
    painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 11));
    for (int w = 0; w < 3; ++w) {
        const QRect window(width / 3 + w * 180, 120 + w * 420, width / 2, height / 2);
        painter.fillRect(window, QColor(250, 250, 250));
        painter.setPen(QColor(40, 40, 40));
        for (int line = 0; line * 18 < window.height() - 20; ++line)
            painter.drawText(
                window.left() + 12, window.top() + 24 + line * 18,
                QStringLiteral("%1  The quick brown fox jumps over the lazy dog; 0123456789 (%2) — Tavrilen captures")
                    .arg(line, 4)
                    .arg(w));
    }
    painter.end();
    return image;
}

struct Fixture {
    QTemporaryDir dir;
    QImage image4k = busyScreenshot(3840, 2160);
    QImage image1080 = busyScreenshot(1920, 1080);
    QString ppm = dir.path() + QStringLiteral("/in.ppm");
    std::shared_ptr<TRAdvancedSettingsItem> advanced
        = std::make_shared<TRAdvancedSettingsItem>(QStringLiteral("Advanced"));
    std::unique_ptr<TRFileManager> files;
    Fixture()
    {
        image4k.convertToFormat(QImage::Format_RGB888).save(ppm, "PPM");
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

void BM_Png4kOurs(benchmark::State& state)
{
    qint64 bytes = 0;
    for (auto _ : state) {
        const QByteArray png = TRPngEncoder::encode(fixture().image4k);
        writeFile(fixture().dir.path() + QStringLiteral("/ours.png"), png);
        bytes = png.size();
    }
    state.counters["bytes"] = double(bytes);
}

void BM_Png4kQt(benchmark::State& state)
{
    qint64 bytes = 0;
    for (auto _ : state) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QImageWriter(&buffer, "png").write(fixture().image4k);
        writeFile(fixture().dir.path() + QStringLiteral("/qt.png"), buffer.data());
        bytes = buffer.data().size();
    }
    state.counters["bytes"] = double(bytes);
}

void BM_Jpeg4kQuality90(benchmark::State& state)
{
    qint64 bytes = 0;
    for (auto _ : state) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        writer.setQuality(90);
        writer.write(fixture().image4k);
        writeFile(fixture().dir.path() + QStringLiteral("/ours.jpg"), buffer.data());
        bytes = buffer.data().size();
    }
    state.counters["bytes"] = double(bytes);
}

// A command-line encoder of the same image, run as its users run it.
void runTool(benchmark::State& state, const QString& program, const QStringList& arguments, const QString& output)
{
    if (QStandardPaths::findExecutable(program).isEmpty()) {
        state.SkipWithError(qPrintable(program + QStringLiteral(" is not installed")));
        return;
    }
    for (auto _ : state) {
        QProcess process;
        process.start(program, arguments);
        process.waitForFinished(-1);
    }
    state.counters["bytes"] = double(QFile(output).size());
}

void BM_Png4kImageMagick(benchmark::State& state)
{
    const QString out = fixture().dir.path() + QStringLiteral("/magick.png");
    runTool(state, QStringLiteral("/usr/bin/convert"), {fixture().ppm, out}, out);
}

void BM_Jpeg4kCjpeg90(benchmark::State& state)
{
    const QString out = fixture().dir.path() + QStringLiteral("/cjpeg.jpg");
    runTool(state, QStringLiteral("cjpeg"),
            {QStringLiteral("-quality"), QStringLiteral("90"), QStringLiteral("-outfile"), out, fixture().ppm}, out);
}

void BM_Png1080Ours(benchmark::State& state)
{
    for (auto _ : state)
        writeFile(fixture().dir.path() + QStringLiteral("/1080.png"), TRPngEncoder::encode(fixture().image1080));
}
// A capture saved as the program saves it: the file manager's encoding, written atomically.
void BM_Png4kFileManager(benchmark::State& state)
{
    const TRImage image(fixture().image4k);
    const QString path = fixture().dir.path() + QStringLiteral("/manager.png");
    for (auto _ : state) {
        if (!fixture().files->saveImageAtPath(image, path, TRAdvancedSettingsItem::PNG, 90, false))
            state.SkipWithError("not saved");
    }
    state.counters["bytes"] = double(QFile(path).size());
}

void BM_Jpeg4kQuality90FileManager(benchmark::State& state)
{
    const TRImage image(fixture().image4k);
    const QString path = fixture().dir.path() + QStringLiteral("/manager.jpg");
    for (auto _ : state) {
        if (!fixture().files->saveImageAtPath(image, path, TRAdvancedSettingsItem::JPEG, 90, false))
            state.SkipWithError("not saved");
    }
    state.counters["bytes"] = double(QFile(path).size());
}

// A full-screen capture from its pixels to a new file in the save folder, on disk.
void BM_Png1080SaveFileManager(benchmark::State& state)
{
    const TRImage image(fixture().image1080);
    qint64 bytes = 0;
    for (auto _ : state) {
        const auto path = fixture().files->saveImage(image, QStringLiteral("Capture"), TRAdvancedSettingsItem::PNG);
        state.PauseTiming();
        if (!path) {
            state.SkipWithError("not saved");
        } else {
            bytes = QFile(*path).size();
            QFile::remove(*path);
        }
        state.ResumeTiming();
    }
    state.counters["bytes"] = double(bytes);
}
} // namespace

BENCHMARK(BM_Png4kOurs)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Png4kImageMagick)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_Png4kQt)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_Jpeg4kQuality90)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Jpeg4kCjpeg90)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Png1080Ours)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Png4kFileManager)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Jpeg4kQuality90FileManager)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Png1080SaveFileManager)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
