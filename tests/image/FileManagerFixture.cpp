#include "FileManagerFixture.h"

#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QRandomGenerator>

FileManagerFixture::FileManagerFixture()
    : home(tavrilen::test::useFreshHome())
    , saveDir(home + "/Pictures/Tavrilen")
    , tmpDir(home + "/.cache/Tavrilen/tmp")
    , handedOutDir(home + "/.cache/Tavrilen/handed-out")
    , moviesDir(home + "/Videos/Tavrilen")
    , unfinishedDir(home + "/.local/state/Tavrilen/unfinished")
    , log(std::make_unique<TRLogManager>(home + "/.local/state/Tavrilen", clock))
    , advanced(std::make_shared<TRAdvancedSettingsItem>(QStringLiteral("Advanced")))
{
    TRFileManager::Environment environment;
    environment.advanced = [this] { return advanced; };
    environment.defaultSaveDir = saveDir;
    environment.tmpDir = tmpDir;
    environment.moviesDir = moviesDir;
    environment.log = log.get();
    environment.clock = &clock;
    environment.handedOutDir = handedOutDir;
    environment.unfinishedDir = unfinishedDir;
    files = std::make_unique<TRFileManager>(environment);
}

FileManagerFixture::~FileManagerFixture() = default;

QStringList FileManagerFixture::errorReasons() const
{
    QStringList reasons;
    for (const auto& entry : log->errorLog())
        reasons << entry.toObject().value(QStringLiteral("Reason")).toString();
    return reasons;
}

QStringList FileManagerFixture::activities() const
{
    QStringList names;
    for (const auto& entry : log->activityLog())
        names << entry.toObject().value(QStringLiteral("Name")).toString();
    return names;
}

QStringList FileManagerFixture::namesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

QByteArray FileManagerFixture::readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void FileManagerFixture::writeFile(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(data);
}

QImage FileManagerFixture::noisyImage(int width, int height, quint32 seed)
{
    QImage image(width, height, QImage::Format_RGB32);
    QRandomGenerator random(seed);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int noise = int(random.bounded(64));
            line[x] = qRgb((x * 255 / std::max(1, width) + noise) % 256, (y * 255 / std::max(1, height) + noise) % 256,
                           (noise * 3) % 256);
        }
    }
    return image;
}

QImage FileManagerFixture::flatImage(int width, int height, QColor color)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    return image;
}
