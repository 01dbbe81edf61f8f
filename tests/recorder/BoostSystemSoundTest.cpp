// The post-processing of a recording with system sound, on movies made by the ffmpeg program.
#include "recorder/TRRecordingCodec.h"
#include "recorder/TRRecordingModule.h"
#include "support/MovieProbe.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tavrilen::test;

namespace {
class BoostSystemSoundTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_codec = TRRecordingModule::codec(&m_loadError);
        ASSERT_NE(m_codec, nullptr) << m_loadError.description.toStdString();
    }

    // Two seconds of H.264 at 30 fps with a tone of the given amplitude as the first sound
    // track and, when asked, a second tone as the second.
    QString movie(const QString& name, double systemAmplitude, bool microphone)
    {
        const QString path = m_folder.filePath(name);
        QStringList arguments{
            QStringLiteral("-f"),
            QStringLiteral("lavfi"),
            QStringLiteral("-i"),
            QStringLiteral("testsrc=size=320x240:rate=30:duration=2"),
            QStringLiteral("-f"),
            QStringLiteral("lavfi"),
            QStringLiteral("-i"),
            QStringLiteral("aevalsrc=%1*sin(2*PI*1000*t)|%1*sin(2*PI*1000*t):s=48000:d=2").arg(systemAmplitude)};
        if (microphone)
            arguments << QStringLiteral("-f") << QStringLiteral("lavfi") << QStringLiteral("-i")
                      << QStringLiteral("aevalsrc=0.01*sin(2*PI*440*t)|0.01*sin(2*PI*440*t):s=48000:d=2");
        arguments << QStringLiteral("-map") << QStringLiteral("0:v") << QStringLiteral("-map") << QStringLiteral("1:a");
        if (microphone)
            arguments << QStringLiteral("-map") << QStringLiteral("2:a");
        arguments << QStringLiteral("-c:v") << QStringLiteral("libx264") << QStringLiteral("-preset")
                  << QStringLiteral("ultrafast") << QStringLiteral("-c:a") << QStringLiteral("aac") << path;
        EXPECT_TRUE(runFfmpeg(arguments));
        return path;
    }

    TRRecordingCodec* m_codec = nullptr;
    TRError m_loadError;
    QTemporaryDir m_folder;
    std::atomic<bool> m_cancelled{false};
};
} // namespace

TEST_F(BoostSystemSoundTest, RaisesTheSystemSoundAHundredTimesAndCopiesTheVideo)
{
    const QString source = movie(QStringLiteral("quiet.mp4"), 0.001, false);
    const QString output = m_folder.filePath(QStringLiteral("boosted.mp4"));
    double lastProgress = 0;
    TRError error;
    ASSERT_TRUE(m_codec->boostSystemSound(
        source, output, 100, m_cancelled, [&](double fraction) { lastProgress = fraction; }, &error))
        << error.description.toStdString();
    const auto before = Loudness::of(source);
    const auto after = Loudness::of(output);
    ASSERT_TRUE(before && after);
    EXPECT_NEAR(after->mean - before->mean, 40.0, 1.0);
    const auto original = MovieProbe::of(source);
    const auto boosted = MovieProbe::of(output);
    ASSERT_TRUE(original && boosted);
    EXPECT_EQ(boosted->videoCodec, QStringLiteral("h264"));
    EXPECT_EQ(boosted->videoFrames, original->videoFrames);
    EXPECT_EQ(boosted->audioCodecs, QStringList{QStringLiteral("aac")});
    EXPECT_NEAR(boosted->duration, original->duration, 0.1);
    EXPECT_DOUBLE_EQ(lastProgress, 1.0);
}

TEST_F(BoostSystemSoundTest, ClipsWhatTheGainPushesBeyondFullScale)
{
    const QString source = movie(QStringLiteral("loud.mp4"), 0.1, false);
    const QString output = m_folder.filePath(QStringLiteral("clipped.mp4"));
    TRError error;
    ASSERT_TRUE(m_codec->boostSystemSound(source, output, 100, m_cancelled, {}, &error))
        << error.description.toStdString();
    const auto after = Loudness::of(output);
    ASSERT_TRUE(after);
    // Ten times full scale unclipped would read +20 dB; the encoder's rounding may overshoot a little.
    EXPECT_LT(after->max, 1.0);
    EXPECT_GT(after->mean, -3.0);
}

TEST_F(BoostSystemSoundTest, MixesTheMicrophoneIntoTheOneSoundTrack)
{
    const QString source = movie(QStringLiteral("both.mp4"), 0.0, true);
    const QString output = m_folder.filePath(QStringLiteral("mixed.mp4"));
    TRError error;
    ASSERT_TRUE(m_codec->boostSystemSound(source, output, 100, m_cancelled, {}, &error))
        << error.description.toStdString();
    const auto boosted = MovieProbe::of(output);
    ASSERT_TRUE(boosted);
    EXPECT_EQ(boosted->audioCodecs, QStringList{QStringLiteral("aac")});
    // Silent system sound: what is heard is the microphone at its own level, not raised.
    const auto microphone = Loudness::of(source, 1);
    const auto mixed = Loudness::of(output);
    ASSERT_TRUE(microphone && mixed);
    EXPECT_NEAR(mixed->mean, microphone->mean, 1.0);
}

TEST_F(BoostSystemSoundTest, AFileThatIsNoMovieFailsAndWritesNothingUsable)
{
    const QString source = m_folder.filePath(QStringLiteral("text.mp4"));
    QFile file(source);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a movie");
    file.close();
    TRError error;
    EXPECT_FALSE(
        m_codec->boostSystemSound(source, m_folder.filePath(QStringLiteral("out.mp4")), 100, m_cancelled, {}, &error));
    EXPECT_FALSE(error.description.isEmpty());
    EXPECT_FALSE(m_codec->probe(source));
}

TEST_F(BoostSystemSoundTest, ProbeTellsDurationAndStreams)
{
    const auto facts = m_codec->probe(movie(QStringLiteral("probe.mp4"), 0.1, true));
    ASSERT_TRUE(facts);
    EXPECT_NEAR(facts->duration, 2.0, 0.1);
    EXPECT_EQ(facts->videoStreams, 1);
    EXPECT_EQ(facts->audioStreams, 2);
}
