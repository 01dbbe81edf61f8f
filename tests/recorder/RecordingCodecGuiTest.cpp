// The recording module over the headless desktop's X server and a PulseAudio server of the
// test's own: the movies it writes, as ffprobe reads them.
#include "image/TRMovieExporter.h"
#include "recorder/TRRecordingCodec.h"
#include "recorder/TRRecordingModule.h"
#include "recorder/media/TRClickMarks.h"
#include "support/BusyProcesses.h"
#include "support/EventWaits.h"
#include "support/MovieProbe.h"
#include "support/PulseSoundServer.h"
#include "support/RecordingOutcome.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QWindow>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <iostream>
#include <map>

using namespace tavrilen::test;

namespace {
// A window whose colour changes at every frame, so that the movie has something to encode.
class MovingWindow : public QWidget {
public:
    MovingWindow()
    {
        setGeometry(100, 100, 400, 300);
        m_timer.callOnTimeout([this] {
            m_hue = (m_hue + 7) % 360;
            setStyleSheet(QStringLiteral("background: %1").arg(QColor::fromHsv(m_hue, 200, 220).name()));
        });
        m_timer.start(30);
        show();
    }

private:
    QTimer m_timer;
    int m_hue = 0;
};

// Three still bands of pure red, green and blue.
class ColourBands : public QWidget {
public:
    ColourBands()
    {
        setGeometry(600, 100, 300, 100);
        setWindowFlag(Qt::FramelessWindowHint);
        show();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(0, 0, 100, 100, Qt::red);
        painter.fillRect(100, 0, 100, 100, Qt::green);
        painter.fillRect(200, 0, 100, 100, Qt::blue);
    }
};

using Outcome = tavrilen::test::RecordingOutcome;

class RecordingCodecTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_codec = TRRecordingModule::codec(&m_loadError);
        ASSERT_NE(m_codec, nullptr) << m_loadError.description.toStdString();
        ASSERT_TRUE(m_sound.running()) << m_sound.failure().toStdString();
    }

    TRRecordingRequest request(const QString& name, QStringList sources) const
    {
        TRRecordingRequest request;
        request.display = qEnvironmentVariable("DISPLAY");
        request.area = QRect(101, 99, 320, 240);
        request.framerate = 30;
        request.audioSources = std::move(sources);
        request.output = m_folder.filePath(name);
        return request;
    }

    std::unique_ptr<TRRecordingJob> start(const TRRecordingRequest& request, Outcome& outcome)
    {
        return tavrilen::test::startRecording(*m_codec, request, outcome);
    }

    TRRecordingCodec* m_codec = nullptr;
    TRError m_loadError;
    PulseSoundServer m_sound;
    QTemporaryDir m_folder;
    MovingWindow m_window;
};
} // namespace

TEST_F(RecordingCodecTest, RecordsTheAreaWithEverySoundSourceAsH264AtTheFrameRate)
{
    Outcome outcome;
    const TRRecordingRequest asked
        = request(QStringLiteral("both.mp4"), {PulseSoundServer::systemSound, PulseSoundServer::microphone});
    auto job = start(asked, outcome);
    ASSERT_TRUE(waitUntil([&] { return outcome.started || outcome.finished; }, 10000));
    ASSERT_TRUE(outcome.started) << outcome.error.description.toStdString();
    runEventsFor(2000);
    job->finish();
    ASSERT_TRUE(waitUntil([&] { return outcome.finished.load(); }, 10000));
    ASSERT_TRUE(outcome.ok) << outcome.error.description.toStdString();

    const auto movie = MovieProbe::of(asked.output);
    ASSERT_TRUE(movie);
    EXPECT_EQ(movie->videoCodec, QStringLiteral("h264"));
    EXPECT_EQ(movie->width, 320);
    EXPECT_EQ(movie->height, 240);
    EXPECT_EQ(movie->frameRate, QStringLiteral("30/1"));
    EXPECT_EQ(movie->audioCodecs, (QStringList{QStringLiteral("aac"), QStringLiteral("aac")}));
    EXPECT_NEAR(movie->duration, 2.0, 0.35);
    // Pictures at the frame rate, not a handful (whether every frame is kept under load is the
    // benchmark's question).
    EXPECT_GT(movie->videoFrames, 40);
    EXPECT_LE(movie->videoFrames, 63);
    // The tone played into the speakers reaches the system-sound track; the microphone's sine
    // the second.
    const auto system = Loudness::of(asked.output, 0);
    const auto microphone = Loudness::of(asked.output, 1);
    ASSERT_TRUE(system && microphone);
    EXPECT_GT(system->mean, -20);
    EXPECT_GT(microphone->mean, -20);
}

TEST_F(RecordingCodecTest, TheMovieShowsTheScreensColours)
{
    ColourBands bands;
    ASSERT_TRUE(waitUntil([&] { return bands.isVisible(); }, 5000));
    runEventsFor(500);
    Outcome outcome;
    TRRecordingRequest asked = request(QStringLiteral("colours.mp4"), {});
    asked.area = QRect(bands.geometry().topLeft(), QSize(300, 100));
    auto job = start(asked, outcome);
    ASSERT_TRUE(waitUntil([&] { return outcome.started || outcome.finished; }, 10000));
    runEventsFor(1000);
    job->finish();
    ASSERT_TRUE(waitUntil([&] { return outcome.finished.load(); }, 10000));
    ASSERT_TRUE(outcome.ok) << outcome.error.description.toStdString();

    // The movie states the conversion its pictures had, so that players of an HD movie do not
    // take it for BT.709's.
    QProcess ffprobe;
    ffprobe.start(QStringLiteral("ffprobe"), {"-v", "error", "-select_streams", "v:0", "-show_entries",
                                              "stream=color_space,color_range", "-of", "csv=p=0", asked.output});
    ASSERT_TRUE(ffprobe.waitForFinished(30000));
    EXPECT_EQ(QString::fromUtf8(ffprobe.readAllStandardOutput()).trimmed().toStdString(), "tv,smpte170m");

    const QString still = m_folder.filePath(QStringLiteral("colours.png"));
    ASSERT_TRUE(runFfmpeg({"-sseof", "-0.3", "-i", asked.output, "-frames:v", "1", still}));
    const QImage picture(still);
    ASSERT_EQ(picture.size(), QSize(300, 100));
    const struct {
        QPoint at;
        QColor expected;
    } bandsSeen[] = {{{50, 50}, Qt::red}, {{150, 50}, Qt::green}, {{250, 50}, Qt::blue}};
    for (const auto& band : bandsSeen) {
        const QColor seen = picture.pixelColor(band.at);
        // H.264's 4:2:0 and its limited range leave a few steps of difference, not a channel.
        EXPECT_NEAR(seen.red(), band.expected.red(), 24) << band.expected.name().toStdString();
        EXPECT_NEAR(seen.green(), band.expected.green(), 24) << band.expected.name().toStdString();
        EXPECT_NEAR(seen.blue(), band.expected.blue(), 24) << band.expected.name().toStdString();
    }
}

TEST_F(RecordingCodecTest, APauseLeavesNoGapInTheMovie)
{
    Outcome outcome;
    const TRRecordingRequest asked = request(QStringLiteral("paused.mp4"), {PulseSoundServer::microphone});
    auto job = start(asked, outcome);
    ASSERT_TRUE(waitUntil([&] { return outcome.started || outcome.finished; }, 10000));
    runEventsFor(1000);
    job->pause();
    runEventsFor(2000);
    job->resume();
    runEventsFor(1000);
    job->finish();
    ASSERT_TRUE(waitUntil([&] { return outcome.finished.load(); }, 10000));
    ASSERT_TRUE(outcome.ok) << outcome.error.description.toStdString();

    const auto movie = MovieProbe::of(asked.output);
    ASSERT_TRUE(movie);
    EXPECT_NEAR(movie->duration, 2.0, 0.35);
}

TEST_F(RecordingCodecTest, AMissingSoundSourceEndsTheRecordingWithItsName)
{
    Outcome outcome;
    auto job = start(request(QStringLiteral("none.mp4"), {QStringLiteral("no_such_source")}), outcome);
    ASSERT_TRUE(waitUntil([&] { return outcome.finished.load(); }, 10000));
    EXPECT_FALSE(outcome.ok);
    EXPECT_FALSE(outcome.started);
    EXPECT_TRUE(outcome.error.description.contains(QStringLiteral("no_such_source")))
        << outcome.error.description.toStdString();
}

TEST_F(RecordingCodecTest, AnAreaOutsideTheScreenIsRefused)
{
    Outcome outcome;
    TRRecordingRequest asked = request(QStringLiteral("outside.mp4"), {});
    asked.area = QRect(5000, 5000, 320, 240);
    auto job = start(asked, outcome);
    ASSERT_TRUE(waitUntil([&] { return outcome.finished.load(); }, 10000));
    EXPECT_FALSE(outcome.ok);
    EXPECT_FALSE(outcome.error.description.isEmpty());
}

namespace {
class RecordingSyncTest : public RecordingCodecTest, public ::testing::WithParamInterface<int> {};
} // namespace

// A tone plays in both sources throughout: each sound track starts with the picture and ends
// with it, within one AAC frame (1024 samples at 48 kHz), and carries the tone at both ends.
TEST_P(RecordingSyncTest, EverySoundTrackStartsAndEndsWithThePicture)
{
    BusyProcesses busy(GetParam());
    ASSERT_EQ(busy.running(), GetParam());
    Outcome outcome;
    const TRRecordingRequest asked
        = request(QStringLiteral("sync.mp4"), {PulseSoundServer::systemSound, PulseSoundServer::microphone});
    auto job = start(asked, outcome);
    ASSERT_TRUE(waitUntil([&] { return outcome.started || outcome.finished; }, 10000));
    ASSERT_TRUE(outcome.started) << outcome.error.description.toStdString();
    runEventsFor(1500);
    job->pause();
    runEventsFor(700);
    job->resume();
    runEventsFor(1500);
    job->finish();
    ASSERT_TRUE(waitUntil([&] { return outcome.finished.load(); }, 20000));
    ASSERT_TRUE(outcome.ok) << outcome.error.description.toStdString();

    const auto movie = MovieProbe::of(asked.output);
    ASSERT_TRUE(movie);
    ASSERT_EQ(movie->audioSpans.size(), 2);
    const double audioFrame = 1024.0 / 48000.0;
    EXPECT_NEAR(movie->videoSpan.duration, 3.0, 0.4);
    for (int track = 0; track < 2; ++track) {
        const MovieProbe::Span sound = movie->audioSpans[track];
        EXPECT_NEAR(sound.start, movie->videoSpan.start, audioFrame) << "track " << track;
        EXPECT_NEAR(sound.end(), movie->videoSpan.end(), audioFrame) << "track " << track;
        // The tone is there in the first and the last tenth of a second, not silence put in.
        const auto first = Loudness::of(asked.output, track, sound.start, 0.1);
        const auto last = Loudness::of(asked.output, track, sound.end() - 0.1, 0.1);
        ASSERT_TRUE(first && last);
        EXPECT_GT(first->mean, -30) << "track " << track;
        EXPECT_GT(last->mean, -30) << "track " << track;
    }
}

INSTANTIATE_TEST_SUITE_P(QuietAndBusy, RecordingSyncTest, ::testing::Values(0, 3),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param == 0 ? std::string("Quiet") : std::string("BesideBusyProcesses");
                         });

namespace {
// A page of text and coloured boxes that scrolls by three pixels every 30 ms, and a ball that
// crosses it.
class ScrollingRecordedPage : public QWidget {
public:
    ScrollingRecordedPage()
    {
        setWindowFlag(Qt::FramelessWindowHint);
        setGeometry(60, 60, 480, 360);
        m_timer.callOnTimeout([this] {
            // It moves for the first two and a half seconds, then stands still, as a page read
            // after it was scrolled to: how much changes differs along the clip.
            if (++m_step >= 85)
                m_timer.stop();
            update();
        });
        m_timer.start(30);
        show();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(250, 250, 245));
        const int offset = (m_step * 3) % 40;
        for (int line = -1; line < height() / 20 + 2; ++line) {
            const int y = line * 20 - offset;
            const int index = line + m_step * 3 / 40;
            painter.fillRect(10, y + 4, 12, 12, QColor::fromHsv((index * 37) % 360, 180, 220));
            painter.setPen(QColor(40, 40, 60));
            painter.drawText(30, y + 15, QStringLiteral("Line %1: the quick brown fox jumps over the lazy dog %2")
                                             .arg(index)
                                             .arg(index * 7919 % 1000));
        }
        painter.setBrush(QColor(220, 60, 40));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QPoint((m_step * 5) % width(), height() / 2 + (m_step % 40) - 20), 24, 24);
    }

private:
    QTimer m_timer;
    int m_step = 0;
};
} // namespace

// The GIF size estimate the save panel shows, held to the GIF then written, on a clip recorded
// from the screen while a page scrolled and a ball crossed it.
TEST(GifEstimateOfARecordingTest, TheEstimateIsWithinFifteenPercentOfTheGifWritten)
{
    TRError loadError;
    TRRecordingCodec* codec = TRRecordingModule::codec(&loadError);
    ASSERT_NE(codec, nullptr) << loadError.description.toStdString();
    ScrollingRecordedPage page;
    ASSERT_TRUE(waitUntil([&] { return page.isVisible(); }, 5000));
    runEventsFor(300);
    QTemporaryDir folder;
    TRRecordingRequest request;
    request.display = qEnvironmentVariable("DISPLAY");
    request.area = page.geometry();
    request.framerate = 30;
    request.output = folder.filePath(QStringLiteral("scrolling.mp4"));
    Outcome outcome;
    auto job = startRecording(*codec, request, outcome);
    ASSERT_TRUE(waitUntil([&] { return outcome.started || outcome.finished; }, 10000));
    runEventsFor(5000);
    job->finish();
    ASSERT_TRUE(waitUntil([&] { return outcome.finished.load(); }, 20000));
    ASSERT_TRUE(outcome.ok) << outcome.error.description.toStdString();

    const struct {
        double start;
        double end;
        int fps;
        int quality;
    } cases[] = {// Short GIFs (the size measured) and long ones (estimated from runs of frames).
                 {0, 1, 10, 100}, {0.2, 0.8, 10, 50}, {0, 1, 5, 75}, {0, 1, 30, 100}, {0.1, 1, 40, 60}};
    for (const auto& c : cases) {
        const auto estimate = TRMovieExporter::estimateGifSize(request.output, c.start, c.end, c.fps, c.quality);
        const QString gif = folder.filePath(QStringLiteral("clip-%1-%2.gif").arg(c.fps).arg(c.quality));
        const std::atomic<bool> never{false};
        TRError error;
        ASSERT_TRUE(TRMovieExporter::exportGif(request.output, c.start, c.end, c.fps, c.quality, gif, never, {}, &error))
            << error.description.toStdString();
        const double written = double(QFileInfo(gif).size());
        ASSERT_TRUE(estimate.has_value());
        EXPECT_NEAR(double(*estimate), written, written * 0.15)
            << "estimate " << *estimate << ", written " << written << " at " << c.fps << " fps, quality "
            << c.quality;
    }
}

namespace {
// Records the page from its first step for two seconds at the quality; the movie's path.
QString recordPage(TRRecordingCodec& codec, const QString& folder, TRRecordingQuality quality)
{
    ScrollingRecordedPage page;
    if (!waitUntil([&] { return page.isVisible(); }, 5000))
        return {};
    TRRecordingRequest request;
    request.display = qEnvironmentVariable("DISPLAY");
    request.area = page.geometry();
    request.framerate = 30;
    request.quality = quality;
    request.output = folder + QStringLiteral("/quality-%1.mp4").arg(int(quality));
    Outcome outcome;
    auto job = startRecording(codec, request, outcome);
    if (!waitUntil([&] { return outcome.started || outcome.finished; }, 10000))
        return {};
    runEventsFor(2000);
    job->finish();
    if (!waitUntil([&] { return outcome.finished.load(); }, 20000) || !outcome.ok)
        return {};
    return request.output;
}
} // namespace

// The recorder settings' "Quality": the same screen, recorded at each, gives a larger movie the
// finer the quality.
TEST(RecordingQualityTest, TheFinerTheQualityTheLargerTheMovieOfTheSameScreen)
{
    TRError loadError;
    TRRecordingCodec* codec = TRRecordingModule::codec(&loadError);
    ASSERT_NE(codec, nullptr) << loadError.description.toStdString();
    QTemporaryDir folder;
    double lastRate = 0;
    std::map<TRRecordingQuality, double> rates;
    for (const TRRecordingQuality quality : {TRRecordingQuality::Low, TRRecordingQuality::Medium,
                                             TRRecordingQuality::High, TRRecordingQuality::Photo}) {
        const QString movie = recordPage(*codec, folder.path(), quality);
        ASSERT_FALSE(movie.isEmpty()) << int(quality);
        const auto facts = MovieProbe::of(movie);
        ASSERT_TRUE(facts && facts->duration > 1.5) << int(quality);
        const double rate = double(QFileInfo(movie).size()) / facts->duration;
        std::cout << "quality " << int(quality) << ": " << QFileInfo(movie).size() << " bytes, " << facts->duration
                  << " s, " << qRound(rate) << " bytes/s" << std::endl;
        // Each step up larger a second (the steps' rate factors lie 5 to 6 apart).
        EXPECT_GT(rate, lastRate * 1.15) << int(quality);
        lastRate = rate;
        rates[quality] = rate;
    }
    // Low is far smaller than High, the default.
    EXPECT_GT(rates[TRRecordingQuality::High], rates[TRRecordingQuality::Low] * 1.8);
}

namespace {
// A still grey window the pointer clicks on.
class GreyWindow : public QWidget {
public:
    GreyWindow()
    {
        setWindowFlag(Qt::FramelessWindowHint);
        setGeometry(120, 420, 320, 200);
        setStyleSheet(QStringLiteral("background: #808080"));
        show();
    }
};

bool isRingYellow(const QColor& colour)
{
    return colour.red() > 190 && colour.green() > 150 && colour.blue() < 90;
}
} // namespace

// "Capture Mouse Clicks": a click made during the recording is ringed in the pictures where it
// was made, and not without the option.
TEST_F(RecordingCodecTest, AClickIsRingedInThePicturesOnlyWhenClicksAreDrawn)
{
    GreyWindow grey;
    ASSERT_TRUE(waitUntil([&] { return grey.windowHandle() && grey.windowHandle()->isExposed(); }, 5000));
    const QPoint click = grey.geometry().center();
    for (const bool drawClicks : {true, false}) {
        Outcome outcome;
        TRRecordingRequest asked = request(QStringLiteral("clicks-%1.mp4").arg(drawClicks), {});
        asked.area = grey.geometry();
        asked.drawClicks = drawClicks;
        auto job = start(asked, outcome);
        ASSERT_TRUE(waitUntil([&] { return outcome.started || outcome.finished; }, 10000));
        ASSERT_TRUE(outcome.started) << outcome.error.description.toStdString();
        runEventsFor(500);
        ASSERT_EQ(QProcess::execute("xdotool", {"mousemove", "--sync", QString::number(click.x()),
                                                QString::number(click.y()), "click", "1"}),
                  0);
        runEventsFor(1000);
        job->finish();
        ASSERT_TRUE(waitUntil([&] { return outcome.finished.load(); }, 10000));
        ASSERT_TRUE(outcome.ok) << outcome.error.description.toStdString();

        const QString pictures = m_folder.filePath(QStringLiteral("clicks-%1").arg(drawClicks));
        ASSERT_TRUE(QDir().mkpath(pictures));
        ASSERT_TRUE(runFfmpeg({"-y", "-i", asked.output, "-vf", "fps=10", pictures + "/%03d.png"}));
        const QPoint centre = click - grey.geometry().topLeft();
        int ringed = 0;
        int frames = 0;
        for (const QString& name : QDir(pictures).entryList({"*.png"}, QDir::Files, QDir::Name)) {
            const QImage picture(pictures + "/" + name);
            ++frames;
            // Left of and above the pointer, whose arrow points down to the right.
            const QPoint left = centre - QPoint(TRClickMarks::outerRadius - 2, 0);
            const QPoint above = centre - QPoint(0, TRClickMarks::outerRadius - 2);
            ringed += isRingYellow(picture.pixelColor(left)) && isRingYellow(picture.pixelColor(above)) ? 1 : 0;
        }
        ASSERT_GT(frames, 10);
        if (drawClicks) {
            // A short click is ringed for 0.4 s: four pictures or so at ten a second.
            EXPECT_GE(ringed, 2);
            EXPECT_LE(ringed, 7);
        } else {
            EXPECT_EQ(ringed, 0);
        }
    }
}
