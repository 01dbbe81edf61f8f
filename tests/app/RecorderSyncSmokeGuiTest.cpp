// The running program's recordings keep sound and picture together: with a tone in the system
// sound and another in the microphone, the finished movie's one sound track (both mixed) starts
// and ends with its picture, across a pause, also while busy processes compete for the cores.
#include "foundation/TRFolders.h"
#include "support/BusyProcesses.h"
#include "support/EventWaits.h"
#include "support/MovieProbe.h"
#include "support/ProgramFixture.h"
#include "support/PulseSoundServer.h"
#include "support/TestTrayHost.h"

#include <QDir>
#include <QJsonObject>

namespace {

using tavrilen::test::BusyProcesses;
using tavrilen::test::Loudness;
using tavrilen::test::MovieProbe;
using tavrilen::test::PulseSoundServer;
using tavrilen::test::TavrilenProgram;
using tavrilen::test::TestTrayHost;
using tavrilen::test::waitUntil;

class RecorderSyncSmokeTest : public tavrilen::test::ProgramFixture, public ::testing::WithParamInterface<int> {
protected:
    PulseSoundServer sound;
};

TEST_P(RecorderSyncSmokeTest, TheMoviesSoundStartsAndEndsWithItsPicture)
{
    ASSERT_TRUE(sound.running()) << sound.failure().toStdString();
    BusyProcesses busy(GetParam());
    ASSERT_EQ(busy.running(), GetParam());
    program.setExtraEnvironment({"PULSE_SERVER=" + sound.serverAddress()});
    ASSERT_TRUE(TavrilenProgram::writeSettings({{"Video", QJsonObject{{"Audio Input 1", PulseSoundServer::microphone},
                                                                      {"Audio Input 2", PulseSoundServer::systemSound},
                                                                      {"Framerate", 30}}}}));
    startInTray();
    const int seen = int(tray.registrations().size());
    ASSERT_EQ(program.runOnce({"--action", "Record Video"}), 0);
    const QString item = tray.waitForItem(20000, seen).service;
    ASSERT_FALSE(item.isEmpty()) << "no recorder tray item";
    ASSERT_TRUE(program.waitForWindow("Record", 20000).has_value()) << "no recording frame";
    tavrilen::test::runEventsFor(1500);
    ASSERT_EQ(program.runOnce({"--action", "Record/Pause"}), 0);
    ASSERT_TRUE(waitUntil([&] { return TestTrayHost::counterSeconds(item) >= 3; }, 30000))
        << "counter: " << TestTrayHost::toolTipTitle(item).toStdString();
    // Paused for a while, then on past the start guard's five seconds.
    ASSERT_EQ(program.runOnce({"--action", "Record/Pause"}), 0);
    tavrilen::test::runEventsFor(1500);
    ASSERT_EQ(program.runOnce({"--action", "Record/Pause"}), 0);
    ASSERT_TRUE(waitUntil([&] { return TestTrayHost::counterSeconds(item) >= 7; }, 30000))
        << "counter: " << TestTrayHost::toolTipTitle(item).toStdString();
    ASSERT_EQ(program.runOnce({"--action", "Stop"}), 0);
    const QStringList written = TavrilenProgram::waitForFiles(TRFolders::movieDir(), "*.mp4", 1, 30000);
    ASSERT_EQ(written.size(), 1) << "errors: " << TavrilenProgram::logNames("error.log").join(", ").toStdString();
    std::optional<MovieProbe> movie;
    ASSERT_TRUE(waitUntil(
        [&] {
            movie = MovieProbe::of(written[0]);
            return movie && movie->audioSpans.size() == 1 && movie->videoSpan.duration > 5;
        },
        30000))
        << (movie ? QStringLiteral("%1 sound tracks, %2 s of picture; ").arg(movie->audioSpans.size()).arg(movie->videoSpan.duration)
                  : QStringLiteral("no movie; "))
               .toStdString()
        << "errors: " << TavrilenProgram::logNames("error.log").join(", ").toStdString();
    const double audioFrame = 1024.0 / 48000.0;
    const MovieProbe::Span sound = movie->audioSpans[0];
    EXPECT_NEAR(sound.start, movie->videoSpan.start, audioFrame);
    EXPECT_NEAR(sound.end(), movie->videoSpan.end(), audioFrame);
    // Both tones are heard from the first tenth of a second to the last.
    const auto first = Loudness::of(written[0], 0, sound.start, 0.1);
    const auto last = Loudness::of(written[0], 0, sound.end() - 0.1, 0.1);
    ASSERT_TRUE(first && last);
    EXPECT_GT(first->mean, -30);
    EXPECT_GT(last->mean, -30);
    EXPECT_TRUE(program.quitFromMenu());
}

INSTANTIATE_TEST_SUITE_P(QuietAndBusy, RecorderSyncSmokeTest, ::testing::Values(0, 3),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param == 0 ? std::string("Quiet") : std::string("BesideBusyProcesses");
                         });

} // namespace
