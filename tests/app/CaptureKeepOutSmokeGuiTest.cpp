// The shipped program's tool windows — the drop zone and the editor's "Drag me" handle — are
// on screen while the user captures it, and never in the picture.
#include "foundation/TRFolders.h"
#include "support/EventWaits.h"
#include "support/ProgramFixture.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QJsonObject>
#include <QProcess>
#include <QScreen>

namespace capture_keep_out_smoke {

using tavrilen::test::TavrilenProgram;
using tavrilen::test::waitUntil;

// What the desktop shows where no window is: a colour no part of the program draws.
const QColor desktopColour(0x2E, 0x8B, 0x57);

bool near(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) <= 8 && std::abs(a.green() - b.green()) <= 8
           && std::abs(a.blue() - b.blue()) <= 8;
}

QColor onScreen(const QPoint& at)
{
    return QGuiApplication::primaryScreen()->grabWindow(0, at.x(), at.y(), 1, 1).toImage().pixelColor(0, 0);
}

class CaptureKeepOutSmokeTest : public tavrilen::test::ProgramFixture {
protected:
    void SetUp() override
    {
        ProgramFixture::SetUp();
        ASSERT_EQ(QProcess::execute("xsetroot", {"-solid", desktopColour.name()}), 0);
    }
    static QString errors() { return TavrilenProgram::logNames("error.log").join(", "); }
};

TEST_F(CaptureKeepOutSmokeTest, AFullScreenCaptureShowsWhatLiesBelowTheDropZoneAndTheDragHandle)
{
    ASSERT_TRUE(TavrilenProgram::writeSettings({{"General", QJsonObject{{"after screenshot", 1}}},
                                                {"Advanced", QJsonObject{{"Always Save", true}}}}));
    startInTray();
    QImage white(240, 160, QImage::Format_RGB32);
    white.fill(Qt::white);
    const QString picture = home + "/Kept out.png";
    ASSERT_TRUE(white.save(picture, "PNG"));
    ASSERT_EQ(program.runOnce({picture}), 0);
    ASSERT_TRUE(program.waitForWindow("Kept out", 20000).has_value()) << errors().toStdString();
    ASSERT_EQ(program.runOnce({"--action", "Drop Zone"}), 0);
    ASSERT_TRUE(program.waitForWindow("Drop Zone", 20000).has_value()) << "no drop zone";
    tavrilen::test::runEventsFor(1000);

    // The centre of each tool window shows that window, not the desktop.
    QList<QPoint> tools;
    for (const QString& name : {QStringLiteral("Drop Zone"), QStringLiteral("Drag me")}) {
        const auto window = program.waitForWindow(name, 5000);
        ASSERT_TRUE(window.has_value()) << name.toStdString();
        const QPoint centre = window->geometry.center();
        ASSERT_FALSE(near(onScreen(centre), desktopColour)) << name.toStdString() << " is not on screen";
        tools.append(centre);
    }

    // The picture opened with "Always Save" on was kept as a capture is; the capture comes beside it.
    ASSERT_EQ(program.runOnce({"--action", "Capture Fullscreen"}), 0);
    QStringList saved = TavrilenProgram::waitForFiles(TRFolders::defaultSaveDir(), "*.png", 2);
    ASSERT_EQ(saved.size(), 2) << "errors: " << errors().toStdString();
    ASSERT_TRUE(saved.removeOne(TRFolders::defaultSaveDir() + "/Kept out.png")) << saved.join(", ").toStdString();
    const QImage captured(saved[0]);
    ASSERT_EQ(captured.size(), QGuiApplication::primaryScreen()->size());
    for (const QPoint& centre : tools)
        EXPECT_TRUE(near(captured.pixelColor(centre), desktopColour))
            << "at " << centre.x() << "," << centre.y() << ": " << captured.pixelColor(centre).name().toStdString();

    // Both came back where they were, and the drop zone did not take the keyboard from the user.
    for (const QPoint& centre : tools)
        EXPECT_TRUE(waitUntil([&] { return !near(onScreen(centre), desktopColour); }, 5000))
            << "nothing back at " << centre.x() << "," << centre.y();
    EXPECT_TRUE(program.quitFromMenu());
}

} // namespace capture_keep_out_smoke
