// The recording module recording a desktop's screen cast, fed here as the cast's reader feeds
// it: the area cut from the frames at their pixel scale, in every pixel layout a cast sends,
// pictures at the recording's frame rate however few frames the desktop sends, and the movie
// completed when the desktop ends the cast.
#include "recorder/TRRecordingCodec.h"
#include "recorder/TRRecordingModule.h"
#include "support/EventWaits.h"
#include "support/MovieProbe.h"
#include "support/RecordingOutcome.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace cast_recording {

using namespace std::chrono_literals;
using tavrilen::test::MovieProbe;
using tavrilen::test::waitUntil;

using Outcome = tavrilen::test::RecordingOutcome;

// A monitor of 320 × 240 units whose frames have twice as many pixels each way: red, green and
// blue bands, 100 units wide each, from 10 units in; the pixels in the layout's byte order.
QByteArray bands(TRCastPictures::Layout layout, int* stride)
{
    QImage image(640, 480, QImage::Format_RGB888);
    image.fill(Qt::black);
    for (int y = 0; y < 480; ++y)
        for (int x = 20; x < 620; ++x)
            image.setPixelColor(x, y, x < 220 ? Qt::red : x < 420 ? Qt::green : Qt::blue);
    const int bytes = TRCastPictures::bytesPerPixel(layout);
    // Rows padded, as a cast's buffers may be.
    *stride = 640 * bytes + 16;
    QByteArray data(*stride * 480, '\0');
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            const QColor c = image.pixelColor(x, y);
            auto* p = reinterpret_cast<unsigned char*>(data.data()) + y * *stride + x * bytes;
            const unsigned char r = c.red(), g = c.green(), b = c.blue();
            switch (layout) {
            case TRCastPictures::Layout::BGRX:
            case TRCastPictures::Layout::BGRA:
                p[0] = b, p[1] = g, p[2] = r, p[3] = 255;
                break;
            case TRCastPictures::Layout::RGBX:
            case TRCastPictures::Layout::RGBA:
                p[0] = r, p[1] = g, p[2] = b, p[3] = 255;
                break;
            case TRCastPictures::Layout::RGB:
                p[0] = r, p[1] = g, p[2] = b;
                break;
            case TRCastPictures::Layout::BGR:
                p[0] = b, p[1] = g, p[2] = r;
                break;
            }
        }
    return data;
}

class CastRecordingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TRError error;
        m_codec = TRRecordingModule::codec(&error);
        ASSERT_NE(m_codec, nullptr) << error.description.toStdString();
    }

    // A recording of 300 × 100 units of the cast monitor's 320 × 240, from (10, 70).
    TRRecordingRequest request(const QString& name, const std::shared_ptr<TRCastPictures>& pictures) const
    {
        TRRecordingRequest request;
        request.cast = pictures;
        request.castMonitor = QSize(320, 240);
        request.area = QRect(10, 70, 300, 100);
        request.framerate = 30;
        request.output = m_folder.filePath(name);
        return request;
    }

    std::unique_ptr<TRRecordingJob> start(const TRRecordingRequest& request, Outcome& outcome)
    {
        return tavrilen::test::startRecording(*m_codec, request, outcome);
    }

    TRRecordingCodec* m_codec = nullptr;
    QTemporaryDir m_folder;
};

TEST_F(CastRecordingTest, TheAreaOfOneStillFrameIsRecordedAtTheFrameRateUntilTheDesktopEndsTheCast)
{
    const struct Case {
        const char* name;
        TRCastPictures::Layout layout;
    } layouts[] = {{"BGRx", TRCastPictures::Layout::BGRX},
                   {"RGBA", TRCastPictures::Layout::RGBA},
                   {"RGB", TRCastPictures::Layout::RGB},
                   {"BGR", TRCastPictures::Layout::BGR}};
    for (const Case& c : layouts) {
        SCOPED_TRACE(c.name);
        auto pictures = std::make_shared<TRCastPictures>();
        Outcome outcome;
        const TRRecordingRequest asked = request(QStringLiteral("%1.mp4").arg(c.name), pictures);
        auto job = start(asked, outcome);
        // The desktop sends one frame (nothing on its screen moves), and ends the cast a second
        // after the recording started.
        int stride = 0;
        const QByteArray frame = bands(c.layout, &stride);
        pictures->put(reinterpret_cast<const unsigned char*>(frame.constData()), stride, QSize(640, 480), c.layout);
        ASSERT_TRUE(waitUntil([&] { return outcome.started || outcome.finished; }, 15000));
        ASSERT_TRUE(outcome.started) << outcome.error.description.toStdString();
        const auto started = std::chrono::steady_clock::now();
        tavrilen::test::runEventsFor(1000);
        pictures->end(QStringLiteral("the desktop ended the cast"));
        const double ran = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        // The recording completes its movie by itself.
        ASSERT_TRUE(waitUntil([&] { return outcome.finished.load(); }, 15000));
        ASSERT_TRUE(outcome.ok) << outcome.error.description.toStdString();

        const auto movie = MovieProbe::of(asked.output);
        ASSERT_TRUE(movie);
        EXPECT_EQ(movie->width, 600);
        EXPECT_EQ(movie->height, 200);
        EXPECT_EQ(movie->frameRate, QStringLiteral("30/1"));
        EXPECT_NEAR(movie->duration, ran, 0.2);
        // A picture every frame, though the desktop sent one.
        EXPECT_GE(movie->videoFrames, int(ran * 30) - 6);
        const QString still = m_folder.filePath(QStringLiteral("%1.png").arg(c.name));
        ASSERT_TRUE(tavrilen::test::runFfmpeg({"-v", "error", "-sseof", "-0.2", "-i", asked.output, "-frames:v", "1", still}));
        const QImage picture(still);
        ASSERT_EQ(picture.size(), QSize(600, 200));
        // The area starts 10 units (20 pixels) in: the red band starts at its left edge.
        const struct {
            int x;
            QColor expected;
        } seen[] = {{5, Qt::red}, {190, Qt::red}, {210, Qt::green}, {390, Qt::green}, {410, Qt::blue}, {595, Qt::blue}};
        for (const auto& band : seen) {
            const QColor got = picture.pixelColor(band.x, 100);
            EXPECT_NEAR(got.red(), band.expected.red(), 24) << band.x;
            EXPECT_NEAR(got.green(), band.expected.green(), 24) << band.x;
            EXPECT_NEAR(got.blue(), band.expected.blue(), 24) << band.x;
        }
    }
}

TEST_F(CastRecordingTest, NothingIsRecordedWhenTheCastEndsBeforeItsFirstFrameOrHoldsNoneOfTheArea)
{
    {
        auto pictures = std::make_shared<TRCastPictures>();
        pictures->end(QStringLiteral("the desktop ended the cast"));
        Outcome outcome;
        const TRRecordingRequest asked = request(QStringLiteral("ended.mp4"), pictures);
        auto job = start(asked, outcome);
        ASSERT_TRUE(waitUntil([&] { return outcome.finished.load(); }, 15000));
        EXPECT_FALSE(outcome.ok);
        EXPECT_FALSE(outcome.started);
        EXPECT_TRUE(outcome.error.description.contains("before its first picture"))
            << outcome.error.description.toStdString();
        EXPECT_FALSE(QFile::exists(asked.output));
    }
    {
        auto pictures = std::make_shared<TRCastPictures>();
        int stride = 0;
        const QByteArray frame = bands(TRCastPictures::Layout::BGRX, &stride);
        pictures->put(reinterpret_cast<const unsigned char*>(frame.constData()), stride, QSize(640, 480),
                      TRCastPictures::Layout::BGRX);
        Outcome outcome;
        TRRecordingRequest asked = request(QStringLiteral("elsewhere.mp4"), pictures);
        asked.area = QRect(400, 10, 200, 100);
        auto job = start(asked, outcome);
        ASSERT_TRUE(waitUntil([&] { return outcome.finished.load(); }, 15000));
        EXPECT_FALSE(outcome.ok);
        EXPECT_TRUE(outcome.error.description.contains("not on the screen the desktop shares"))
            << outcome.error.description.toStdString();
        EXPECT_FALSE(QFile::exists(asked.output));
    }
}

} // namespace cast_recording
