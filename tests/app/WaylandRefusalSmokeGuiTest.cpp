// The shipped program told it runs in a Wayland session whose desktop portal offers no Screenshot
// (this test desktop's portal answers only its settings): every capture refuses, naming what is
// missing, and nothing is saved. The X server of the test desktop stands in for XWayland.
#include "foundation/TRFolders.h"
#include "support/EventWaits.h"
#include "support/FakeDesktopPortal.h"
#include "support/ProgramFixture.h"

#include <QDir>
#include <QJsonObject>

namespace wayland_refusal_smoke {

using tavrilen::test::TavrilenProgram;

class WaylandRefusalSmokeTest : public tavrilen::test::ProgramFixture { };

TEST_F(WaylandRefusalSmokeTest, WithoutThePortalsScreenshotACaptureRefusesAndNamesWhatIsMissing)
{
    tavrilen::test::FakeDesktopPortal portal(0);
    ASSERT_TRUE(portal.start()) << "the portal's name is taken on the test's bus";
    ASSERT_TRUE(TavrilenProgram::writeSettings(
        {{"General", QJsonObject{{"after screenshot", 1}}}, {"Advanced", QJsonObject{{"Always Save", true}}}}));
    program.setExtraEnvironment({"XDG_SESSION_TYPE=wayland"});
    startInTray();
    for (const char* action : {"Capture Fullscreen", "Capture Area"}) {
        SCOPED_TRACE(action);
        notices.clear();
        ASSERT_EQ(program.runOnce({"--action", action}), 0);
        EXPECT_TRUE(notices.waitFor("Screenshot", 20000)) << notices.describe().toStdString();
        EXPECT_TRUE(notices.contains("X11")) << notices.describe().toStdString();
    }
    // No selection opened over a screen it cannot read, and no picture was passed off as a capture.
    EXPECT_FALSE(program.waitForWindow("5f0c2b8e41d7a39c6e02f4b1d8a75c93e6b04f2a", 500).has_value());
    EXPECT_TRUE(QDir(TRFolders::defaultSaveDir()).entryList({"*.png"}, QDir::Files).isEmpty());
    EXPECT_TRUE(program.quitFromMenu());
}

} // namespace wayland_refusal_smoke
