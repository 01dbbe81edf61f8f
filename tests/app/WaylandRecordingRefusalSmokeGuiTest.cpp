// The shipped program told it runs in a Wayland session records through the desktop portal's
// screen cast: it asks for a monitor, remembered by the desktop, with the pointer as the recorder's
// settings want it; a cast the user cancels in the desktop's chooser, or the desktop refuses, is
// told and records nothing. The test desktop's portal (a fake on its bus) answers; its X server
// stands in for XWayland.
#include "foundation/TRFolders.h"
#include "support/EventWaits.h"
#include "support/FakeDesktopPortal.h"
#include "support/FakeScreenCastPortal.h"
#include "support/ProgramFixture.h"
#include "support/TestTrayHost.h"

#include <QDir>
#include <QJsonObject>
#include <QSettings>

namespace wayland_recording_refusal_smoke {

using tavrilen::test::TavrilenProgram;
using tavrilen::test::TestTrayHost;
using tavrilen::test::waitUntil;

struct Refusal {
    const char* name;
    uint startResponse;
    bool cursor;
    const char* told;
};

class WaylandRecordingRefusalSmokeTest : public tavrilen::test::ProgramFixture,
                                         public ::testing::WithParamInterface<Refusal> { };

TEST_P(WaylandRecordingRefusalSmokeTest, ACastThatDoesNotStartIsToldAndNothingIsRecorded)
{
    const Refusal refusal = GetParam();
    tavrilen::test::FakeDesktopPortal portal(0);
    auto* casts = new tavrilen::test::FakeScreenCastPortal(&portal, refusal.startResponse);
    ASSERT_TRUE(portal.start()) << "the portal's name is taken on the test's bus";
    ASSERT_TRUE(TavrilenProgram::writeSettings({{"Video", QJsonObject{{"Capture Mouse Cursor", refusal.cursor}}}}));
    {
        // As after earlier runs: the desktop remembers the monitor it cast, and the user answered
        // the question about recording without sound.
        QSettings defaults(TRFolders::defaultsFile(), QSettings::IniFormat);
        defaults.setValue("ScreenRecordingRestoreToken", "token-of-the-last-cast");
        defaults.setValue("run video without sound", 0);
        defaults.setValue("video_first_show", 1);
        defaults.setValue("WaylandShortcutHintShown", true);
    }
    program.setExtraEnvironment({"XDG_SESSION_TYPE=wayland"});
    startInTray();
    const int seen = int(tray.registrations().size());
    ASSERT_EQ(program.runOnce({"--action", "Record Video"}), 0);
    const QString item = tray.waitForItem(20000, seen).service;
    ASSERT_FALSE(item.isEmpty()) << "no recorder tray item";
    ASSERT_EQ(program.runOnce({"--action", "Record/Pause"}), 0);

    EXPECT_TRUE(notices.waitFor(refusal.told, 30000)) << notices.describe().toStdString();
    ASSERT_EQ(casts->selections().size(), 1);
    const QVariantMap asked = casts->selections().first();
    EXPECT_EQ(asked.value("types").toUInt(), 1u) << "a monitor";
    EXPECT_EQ(asked.value("multiple").toBool(), false);
    EXPECT_EQ(asked.value("persist_mode").toUInt(), 2u) << "kept until the user takes it back";
    EXPECT_EQ(asked.value("restore_token").toString(), "token-of-the-last-cast");
    EXPECT_EQ(asked.value("cursor_mode").toUInt(), refusal.cursor ? 2u : 1u);
    EXPECT_EQ(casts->starts(), 1);
    // Nothing was recorded: no movie, no viewer; the frame waits for the next start.
    EXPECT_TRUE(QDir(TRFolders::movieDir()).entryList({"*.mp4"}, QDir::Files).isEmpty());
    EXPECT_TRUE(waitUntil([&] { return TestTrayHost::menuLabels(item).contains("Start Recording"); }, 10000))
        << TestTrayHost::menuLabels(item).join(", ").toStdString();
    EXPECT_EQ(TestTrayHost::counterSeconds(item), 0);
    EXPECT_TRUE(program.quitFromMenu());
}

INSTANTIATE_TEST_SUITE_P(
    CancelledAndRefused, WaylandRecordingRefusalSmokeTest,
    ::testing::Values(Refusal{"Cancelled", 1, true, "No screen was chosen"},
                      Refusal{"Refused", 2, false, "The desktop did not allow the screen to be recorded"}),
    [](const ::testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

} // namespace wayland_recording_refusal_smoke
