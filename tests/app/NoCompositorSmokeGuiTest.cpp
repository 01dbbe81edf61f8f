// The shipped program on an X desktop whose window manager does not composite (the test
// desktop's does not): windows that rely on translucency must not draw black where the screen
// should show, and the see-through parts must let clicks through to what lies below.
#include "capture/TRScreenMaker.h"
#include "foundation/TRFolders.h"
#include "foundation/TRUserDefaults.h"
#include "support/EventWaits.h"
#include "support/ProgramFixture.h"

#include <QGuiApplication>
#include <QImage>
#include <QJsonObject>
#include <QMouseEvent>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace nocompositor {

using tavrilen::test::TavrilenProgram;
using tavrilen::test::waitUntil;

// What the desktop shows where no window is: a colour no part of the program draws.
const QColor desktopColour(0x2E, 0x8B, 0x57);

bool near(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) <= 8 && std::abs(a.green() - b.green()) <= 8
           && std::abs(a.blue() - b.blue()) <= 8;
}

QImage shot(const QRect& area)
{
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

bool clickAt(const QPoint& point)
{
    return QProcess::execute(
               "xdotool", {"mousemove", "--sync", QString::number(point.x()), QString::number(point.y()), "click", "1"})
           == 0;
}

// A window of another program under the program's windows, counting the clicks it gets.
class ClickCounter : public QWidget {
public:
    ClickCounter()
    {
        setWindowTitle(QStringLiteral("Below"));
        QPalette palette;
        palette.setColor(QPalette::Window, desktopColour);
        setPalette(palette);
        setAutoFillBackground(true);
    }
    int clicks = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++clicks; }
};

class NoCompositorSmokeTest : public tavrilen::test::ProgramFixture {
protected:
    void SetUp() override
    {
        ProgramFixture::SetUp();
        ASSERT_EQ(QProcess::execute("xsetroot", {"-solid", desktopColour.name()}), 0);
        const QString owner = [] {
            QProcess query;
            query.start("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"});
            query.waitForFinished(5000);
            return QString::fromUtf8(query.readAllStandardOutput());
        }();
        ASSERT_TRUE(owner.contains("window id")) << "no window manager on the test desktop";
    }
};

TEST_F(NoCompositorSmokeTest, TheRecordingFrameShowsTheScreenThroughItAndLetsClicksThrough)
{
    ASSERT_TRUE(TavrilenProgram::writeSettings({{"Advanced", QJsonObject{{"Always Save Movie", true}}}}));
    {
        // As after an earlier run: the autosave question of the recorder's first show ever (which
        // comes whatever "Always Save Movie" says, and would stand over the frame) is another case's.
        TRUserDefaults defaults(TRFolders::defaultsFile());
        defaults.setValue("video_first_show", 1);
        ASSERT_TRUE(defaults.sync());
    }
    startInTray();
    ASSERT_EQ(program.runOnce({"--action", "Record Video"}), 0);
    std::optional<TavrilenProgram::Window> frame = program.waitForWindow("Record", 20000);
    ASSERT_TRUE(frame.has_value()) << "no recording frame";
    // Settled where the window manager put it: the same place at two looks in a row.
    bool settled = false;
    for (int look = 0; look < 20 && frame && !settled; ++look) {
        tavrilen::test::runEventsFor(300);
        const std::optional<TavrilenProgram::Window> now = program.waitForWindow("Record", 5000);
        settled = now && now->geometry == frame->geometry;
        frame = now;
    }
    ASSERT_TRUE(settled) << "the recording frame keeps moving";
    const QRect area = frame->geometry;

    ClickCounter below;
    below.setGeometry(area.adjusted(60, 80, -60, -60));
    below.show();
    ASSERT_TRUE(waitUntil([&] { return below.isVisible() && below.windowHandle()->isExposed(); }, 10000));

    // Inside the frame, away from its controls: the desktop and the window below, not black,
    // once the server has drawn the window below.
    QImage picture;
    const QList<QPoint> inside{QPoint(30, area.height() - 30), QPoint(area.width() - 30, area.height() / 3),
                               QPoint(area.width() / 2, area.height() - 100)};
    const bool seeThrough = waitUntil(
        [&] {
            picture = shot(area);
            return std::all_of(inside.begin(), inside.end(),
                               [&](const QPoint& at) { return near(picture.pixelColor(at), desktopColour); });
        },
        10000);
    picture.save(QStringLiteral(TAVRILEN_TEST_ARTIFACTS) + "/smoke-nocompositor-recording-frame.png");
    for (const QPoint& at : inside)
        EXPECT_TRUE(seeThrough && near(picture.pixelColor(at), desktopColour))
            << "at " << at.x() << "," << at.y() << ": " << picture.pixelColor(at).name().toStdString();
    // The border is the frame's own, white while waiting.
    const QColor border = picture.pixelColor(3, area.height() / 2);
    EXPECT_GT(border.lightness(), 200) << border.name().toStdString();

    // A click inside reaches the window below; the frame stays where it is.
    ASSERT_TRUE(clickAt(area.topLeft() + QPoint(area.width() / 2, area.height() - 100)));
    EXPECT_TRUE(waitUntil([&] { return below.clicks == 1; }, 5000)) << "the click did not go through the frame";
    const auto after = program.waitForWindow("Record", 5000);
    ASSERT_TRUE(after.has_value());
    EXPECT_EQ(after->geometry, area);
    EXPECT_TRUE(program.quitFromMenu());
}

TEST_F(NoCompositorSmokeTest, TheDropZoneHasNoBlackSurroundAndEscapeClosesIt)
{
    startInTray();
    ASSERT_EQ(program.runOnce({"--action", "Drop Zone"}), 0);
    std::optional<TavrilenProgram::Window> zone = program.waitForWindow("Drop Zone", 20000);
    ASSERT_TRUE(zone.has_value()) << "no drop zone";
    tavrilen::test::runEventsFor(800);
    zone = program.waitForWindow("Drop Zone", 5000);
    ASSERT_TRUE(zone.has_value());
    const QRect area = zone->geometry;
    const QImage picture = shot(area);
    picture.save(QStringLiteral(TAVRILEN_TEST_ARTIFACTS) + "/smoke-nocompositor-drop-zone.png");
    // The panel is drawn, opaque; the margins around it that held its shadow show what lies
    // below (the desktop, or the panel of the desktop's tray), not black.
    EXPECT_TRUE(near(picture.pixelColor(area.width() / 2, 12), QColor(0xFD, 0xFD, 0xFD)))
        << picture.pixelColor(area.width() / 2, 12).name().toStdString();
    for (const QPoint& outside :
         {QPoint(2, area.height() / 2), QPoint(area.width() - 3, area.height() / 2), QPoint(area.width() / 2, area.height() - 4),
          QPoint(2, area.height() - 2)})
        EXPECT_GT(picture.pixelColor(outside).lightness(), 40)
            << "black at " << outside.x() << "," << outside.y() << ": " << picture.pixelColor(outside).name().toStdString();

    // Opened from the menu, the zone has the keyboard: Escape closes it.
    ASSERT_EQ(QProcess::execute("xdotool", {"key", "Escape"}), 0);
    EXPECT_TRUE(waitUntil([&] { return !program.waitForWindow("Drop Zone", 200).has_value(); }, 5000))
        << "Escape left the drop zone open";
    EXPECT_TRUE(program.quitFromMenu());
}

TEST_F(NoCompositorSmokeTest, TheAreaSelectionsHintsHaveABackdropOverADarkDesktop)
{
    const QColor dark(0x20, 0x28, 0x30);
    ASSERT_EQ(QProcess::execute("xsetroot", {"-solid", dark.name()}), 0);
    startInTray();
    const QPoint pointer(900, 600);
    ASSERT_EQ(QProcess::execute("xdotool", {"mousemove", "--sync", QString::number(pointer.x()),
                                            QString::number(pointer.y())}),
              0);
    ASSERT_EQ(program.runOnce({"--action", "Capture Area"}), 0);
    ASSERT_TRUE(program.waitForWindow(TRScreenMaker::overlayMarkerTitle, 10000).has_value()) << "no area selection";
    tavrilen::test::runEventsFor(1000);
    // A move shows the hints beside the pointer.
    ASSERT_EQ(QProcess::execute("xdotool", {"mousemove", "--sync", QString::number(pointer.x() + 10),
                                            QString::number(pointer.y() + 5)}),
              0);
    tavrilen::test::runEventsFor(1000);
    const QRect around(pointer.x() - 400, pointer.y() - 300, 800, 600);
    const QImage picture = shot(around);
    picture.save(QStringLiteral(TAVRILEN_TEST_ARTIFACTS) + "/smoke-nocompositor-selection-hints.png");
    // The hints' text sits on a light backdrop of several lines' size, readable over any desktop.
    int light = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            light += picture.pixelColor(x, y).lightness() > 200 ? 1 : 0;
    EXPECT_GT(light, 6000) << "no backdrop behind the hints";
    ASSERT_EQ(QProcess::execute("xdotool", {"key", "Escape"}), 0);
    EXPECT_TRUE(program.quitFromMenu());
}

} // namespace nocompositor
