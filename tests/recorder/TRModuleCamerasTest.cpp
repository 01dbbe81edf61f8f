// Cameras through the recording module, with FFmpeg's generated sources standing in for a
// camera, and the H.264 clips written from their pictures.
#include "recorder/webcam/TRModuleCameras.h"

#include "recorder/TRRecordingCodec.h"
#include "recorder/TRRecordingModule.h"
#include "support/MovieProbe.h"

#include <QColor>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

using namespace tavrilen::test;

namespace {
QString writeCameraList(const QTemporaryDir& folder, const QByteArray& json)
{
    const QString path = folder.filePath(QStringLiteral("cameras.json"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(json);
    return path;
}

const QByteArray twoCameras = R"([
    {"id": "red-camera", "name": "Red camera", "lavfi": "color=c=red:size=640x360:rate=25"},
    {"id": "blue-camera", "name": "Blue camera", "lavfi": "color=c=blue:size=320x240:rate=25"}
])";

// Pictures collected on the camera's thread.
struct Pictures {
    std::mutex mutex;
    std::condition_variable arrived;
    std::vector<TRCameraPicture> list;

    TRCameraStream::Events events()
    {
        return {[this](const TRCameraPicture& picture) {
                    std::lock_guard lock(mutex);
                    list.push_back(picture);
                    arrived.notify_all();
                },
                {}};
    }
    bool waitFor(std::size_t count)
    {
        std::unique_lock lock(mutex);
        return arrived.wait_for(lock, std::chrono::seconds(10), [&] { return list.size() >= count; });
    }
};

// The time of every picture of the clip, in seconds, as ffprobe reads it.
std::vector<double> pictureTimes(const QString& movie)
{
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"),
                {"-v", "error", "-select_streams", "v", "-show_entries", "frame=pts_time", "-of", "csv=p=0", movie});
    probe.waitForFinished(30000);
    std::vector<double> times;
    for (const QByteArray& line : probe.readAllStandardOutput().split('\n'))
        if (!line.trimmed().isEmpty())
            times.push_back(line.trimmed().toDouble());
    return times;
}
} // namespace

TEST(ModuleCamerasTest, ACameraListFileGivesGeneratedCamerasThatDeliverPictures)
{
    QTemporaryDir folder;
    TRModuleCameras cameras([] { return TRRecordingModule::codec(); }, writeCameraList(folder, twoCameras));
    const auto listed = cameras.connectedCameras();
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[1], (TRCaptureDevice{"blue-camera", "Blue camera"}));

    struct Case {
        QString asked;
        QSize size;
        QRgb colour;
    };
    // An id that names no camera opens the default one, the first.
    const Case cases[] = {{"blue-camera", {320, 240}, qRgb(0, 0, 255)},
                          {"unplugged", {640, 360}, qRgb(255, 0, 0)},
                          {QString(), {640, 360}, qRgb(255, 0, 0)}};
    for (const Case& c : cases) {
        Pictures pictures;
        TRError error;
        auto stream = cameras.open(c.asked, pictures.events(), &error);
        ASSERT_NE(stream, nullptr) << error.description.toStdString();
        EXPECT_EQ(stream->size(), c.size);
        ASSERT_TRUE(pictures.waitFor(3));
        stream.reset();
        const TRCameraPicture& first = pictures.list.front();
        ASSERT_EQ(first.size, c.size);
        ASSERT_EQ(first.pixels.size(), c.size.width() * c.size.height() * 4);
        const auto* pixel = reinterpret_cast<const uchar*>(first.pixels.constData()) + 4 * (c.size.width() + 1);
        // BGRA in memory.
        EXPECT_NEAR(pixel[2], qRed(c.colour), 8);
        EXPECT_NEAR(pixel[1], qGreen(c.colour), 8);
        EXPECT_NEAR(pixel[0], qBlue(c.colour), 8);
    }
}

TEST(ModuleCamerasTest, GeneratedPicturesArriveAtTheCamerasPaceNotAsFastAsTheyAreMade)
{
    QTemporaryDir folder;
    TRModuleCameras cameras([] { return TRRecordingModule::codec(); }, writeCameraList(folder, twoCameras));
    Pictures pictures;
    const auto started = std::chrono::steady_clock::now();
    auto stream = cameras.open(QStringLiteral("red-camera"), pictures.events(), nullptr);
    ASSERT_NE(stream, nullptr);
    ASSERT_TRUE(pictures.waitFor(13));
    // 13 pictures at 25 a second take 12/25 s at least.
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(460));
}

TEST(ModuleCamerasTest, NoCameraOrNoModuleIsAnErrorNotAStream)
{
    QTemporaryDir folder;
    TRModuleCameras none([] { return TRRecordingModule::codec(); }, writeCameraList(folder, "[]"));
    TRError error;
    EXPECT_EQ(none.open(QString(), {}, &error), nullptr);
    EXPECT_EQ(error.description, QStringLiteral("No camera is connected"));
    TRModuleCameras noModule([]() -> TRRecordingCodec* { return nullptr; }, QString());
    EXPECT_TRUE(noModule.connectedCameras().empty());
    EXPECT_EQ(noModule.open(QString(), {}, &error), nullptr);
    // A graph FFmpeg cannot make is refused when opened.
    TRModuleCameras broken([] { return TRRecordingModule::codec(); },
                           writeCameraList(folder, R"([{"id": "x", "lavfi": "nosuchsource=1"}])"));
    error = {};
    EXPECT_EQ(broken.open(QStringLiteral("x"), {}, &error), nullptr);
    EXPECT_FALSE(error.description.isEmpty());
}

TEST(ClipWriterTest, AClipIsH264WithoutSoundStampedFromZeroInTwentyFifthsOfASecond)
{
    TRError error;
    TRRecordingCodec* codec = TRRecordingModule::codec(&error);
    ASSERT_NE(codec, nullptr) << error.description.toStdString();
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("clip.mp4"));
    QFile(path).open(QIODevice::WriteOnly);
    auto writer = codec->writeClip(path, QSize(641, 361), 25, &error);
    ASSERT_NE(writer, nullptr) << error.description.toStdString();
    TRCameraPicture picture{QSize(640, 360), QByteArray(640 * 360 * 4, char(0x80))};
    for (int index = 0; index < 20; ++index)
        EXPECT_TRUE(writer->append(picture, index));
    EXPECT_TRUE(writer->append(picture, 19)) << "a place already written is skipped, not an error";
    ASSERT_TRUE(writer->finish(&error)) << error.description.toStdString();

    const auto probe = MovieProbe::of(path);
    ASSERT_TRUE(probe.has_value());
    EXPECT_EQ(probe->videoCodec, QStringLiteral("h264"));
    EXPECT_TRUE(probe->audioCodecs.isEmpty());
    EXPECT_EQ(probe->width, 640);
    EXPECT_EQ(probe->height, 360);
    const std::vector<double> times = pictureTimes(path);
    ASSERT_EQ(times.size(), 20u);
    for (std::size_t i = 0; i < times.size(); ++i)
        EXPECT_NEAR(times[i], double(i) / 25, 1e-6) << i;
}

TEST(ClipWriterTest, AFolderThatCannotBeWrittenIsAnError)
{
    TRRecordingCodec* codec = TRRecordingModule::codec();
    ASSERT_NE(codec, nullptr);
    TRError error;
    EXPECT_EQ(codec->writeClip(QStringLiteral("/proc/no/clip.mp4"), QSize(64, 64), 25, &error), nullptr);
    EXPECT_FALSE(error.description.isEmpty());
}
