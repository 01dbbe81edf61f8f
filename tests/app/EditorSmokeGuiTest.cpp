// The shipped program's editor, end to end: an area captured with the hot key opens in the
// editor, and the user draws on it with the real pointer.
#include "foundation/TRFolders.h"
#include "support/EventWaits.h"
#include "support/GuiTestWindow.h"
#include "support/ProgramFixture.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QJsonObject>
#include <QProcess>
#include <QScreen>

#include <algorithm>
#include <optional>

namespace {

using tavrilen::test::TavrilenProgram;
using tavrilen::test::waitUntil;

class EditorSmokeTest : public tavrilen::test::ProgramFixture {
protected:
    static QImage grab(const QRect& rect)
    {
        return QGuiApplication::primaryScreen()
            ->grabWindow(0, rect.x(), rect.y(), rect.width(), rect.height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }
    static bool near(const QColor& a, const QColor& b, int tolerance = 6)
    {
        return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
               && std::abs(a.blue() - b.blue()) <= tolerance;
    }
    // Where the capture's top left lies on the screen: looked for in the window and a margin
    // round it, since the window manager's frame moves the client area.
    static std::optional<QPoint> findCapture(const QImage& capture, const QRect& window)
    {
        const QRect around = window.adjusted(-40, -40, 40, 40);
        const QList<QPoint> probes = {{10, 10},
                                      {capture.width() - 10, 10},
                                      {10, capture.height() - 10},
                                      {capture.width() - 10, capture.height() - 10},
                                      {capture.width() / 2, capture.height() / 2}};
        std::optional<QPoint> found;
        waitUntil(
            [&] {
                const QImage shot = grab(around);
                for (int y = 0; y + capture.height() <= shot.height() && !found; ++y)
                    for (int x = 0; x + capture.width() <= shot.width() && !found; ++x) {
                        bool all = true;
                        for (const QPoint& probe : probes)
                            all = all && near(shot.pixelColor(QPoint(x, y) + probe), capture.pixelColor(probe));
                        if (all)
                            found = around.topLeft() + QPoint(x, y);
                    }
                return found.has_value();
            },
            5000);
        return found;
    }
};

TEST_F(EditorSmokeTest, AnArrowDrawnWithThePointerOnACaptureShowsInTheEditorWindow)
{
    // The editor opens after a capture, drawing blue rectangles as the user left it.
    ASSERT_TRUE(TavrilenProgram::writeSettings(
        {{"General", QJsonObject{{"after screenshot", 0}}},
         {"Advanced", QJsonObject{{"Filename Template", "Smoke arrow"}}},
         {"Image Editor", QJsonObject{{"Primitive", "btnEditor_rect"}, {"Color", "0000FF"}, {"Line Width", 6.0}}}}));
    std::unique_ptr<tavrilen::test::GuiTestWindow> under(
        tavrilen::test::GuiTestWindow::gradient("Under the area", QRect(50, 50, 400, 300)));
    ASSERT_TRUE(under->showAndWait());
    startInTray();

    ASSERT_TRUE(TavrilenProgram::pressKeys("ctrl+alt+5"));
    ASSERT_TRUE(waitUntil(
        [&] {
            for (const auto& window : program.windows())
                if (window.geometry == QGuiApplication::primaryScreen()->geometry())
                    return true;
            return false;
        },
        10000));
    ASSERT_EQ(QProcess::execute("xdotool", {"mousemove", "100", "100", "mousedown", "1", "mousemove", "200", "180",
                                            "mousemove", "300", "250", "mouseup", "1"}),
              0);
    const auto editor = program.waitForWindow("Smoke arrow");
    ASSERT_TRUE(editor.has_value()) << "no editor window; errors: "
                                    << TavrilenProgram::logNames("error.log").join(", ").toStdString();
    const QString last = TRFolders::stateDir() + "/last image.png";
    ASSERT_TRUE(waitUntil([&] { return QFileInfo::exists(last); }, 5000));
    const QImage capture = QImage(last).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(capture.size(), QSize(201, 151));
    const std::optional<QPoint> origin = findCapture(capture, editor->geometry);
    ASSERT_TRUE(origin.has_value()) << "the capture is not in the editor window";

    // The arrow is chosen on the bottom bar. Its button is the one left of the pressed tool's
    // (the rectangle, whose pressed look is blue): found in a screenshot, since the window
    // manager's frame moves the client area.
    const QRect around = editor->geometry.adjusted(-40, -40, 40, 40);
    QRect pressedTool;
    ASSERT_TRUE(waitUntil(
        [&] {
            const QImage shot = grab(around);
            pressedTool = QRect();
            // A run of 20 to 34 such pixels in a row: the button, not the slider's knob nor
            // the frame's edge.
            const auto pressedBlue = [&](int x, int y) {
                const QColor c = shot.pixelColor(x, y);
                return c.blue() >= 230 && c.red() >= 55 && c.red() <= 105 && c.green() >= 90 && c.green() <= 140;
            };
            // Along the bottom of the window only: the title bar's Upload and export arrow are blue too.
            for (int y = std::max(0, shot.height() - 120); y < shot.height() && pressedTool.isNull(); ++y)
                for (int x = 0; x < shot.width() && pressedTool.isNull(); ++x) {
                    int run = 0;
                    while (x + run < shot.width() && pressedBlue(x + run, y))
                        ++run;
                    if (run >= 20 && run <= 34)
                        pressedTool = QRect(x, y, run, 1);
                    x += run;
                }
            return pressedTool.width() >= 20 && pressedTool.width() <= 34;
        },
        5000))
        << "no pressed tool on the bar: " << pressedTool.width() << "x" << pressedTool.height();
    // A point or so under the button's top edge.
    const QPoint arrowButton = around.topLeft() + QPoint(pressedTool.left() - 16, pressedTool.top() + 10);
    ASSERT_EQ(QProcess::execute("xdotool", {"mousemove", QString::number(arrowButton.x()),
                                            QString::number(arrowButton.y()), "click", "1"}),
              0);

    // A drag across the capture's middle, as the user's hand makes it.
    const QPoint from = *origin + QPoint(40, 40);
    const QPoint to = *origin + QPoint(160, 110);
    const QImage before = grab(QRect(*origin, capture.size()));
    QStringList drag = {"mousemove", QString::number(from.x()), QString::number(from.y()), "mousedown", "1"};
    for (int step = 1; step <= 8; ++step) {
        const QPoint at = from + (to - from) * step / 8;
        drag << "mousemove" << QString::number(at.x()) << QString::number(at.y()) << "sleep"
             << "0.02";
    }
    drag << "mouseup"
         << "1";
    ASSERT_EQ(QProcess::execute("xdotool", drag), 0);

    // The arrow lies blue along the drag (its shaft widens towards the head), where the capture
    // has blue 90 only.
    const auto blue = [](const QColor& c) { return c.blue() >= 170 && c.red() <= 90 && c.green() <= 90; };
    const auto onShaft = [&](const QImage& shot, double t) {
        const QPointF point = QPointF(from - *origin) + QPointF(to - from) * t;
        for (int dy = -3; dy <= 3; ++dy)
            for (int dx = -3; dx <= 3; ++dx)
                if (blue(shot.pixelColor(point.toPoint() + QPoint(dx, dy))))
                    return true;
        return false;
    };
    const QList<double> along = {0.45, 0.6, 0.75, 0.88};
    for (const double t : along)
        ASSERT_FALSE(onShaft(before, t)) << "the capture is blue at " << t << " already";
    QImage after;
    const bool drawn = waitUntil(
        [&] {
            after = grab(QRect(*origin, capture.size()));
            for (const double t : along)
                if (!onShaft(after, t))
                    return false;
            return true;
        },
        5000);
#ifdef TAVRILEN_TEST_ARTIFACTS
    QDir().mkpath(TAVRILEN_TEST_ARTIFACTS);
    grab(editor->geometry).save(QStringLiteral(TAVRILEN_TEST_ARTIFACTS) + "/smoke-editor-arrow.png");
#endif
    EXPECT_TRUE(drawn) << "no arrow along the drag";
    // Away from the drag the capture is as it was.
    EXPECT_TRUE(near(after.pixelColor(190, 10), before.pixelColor(190, 10)));
    EXPECT_TRUE(near(after.pixelColor(10, 140), before.pixelColor(10, 140)));
    // The capture kept for the next run is the one that arrived, without the arrow.
    EXPECT_EQ(QImage(last).convertToFormat(QImage::Format_RGB32).size(), QSize(201, 151));

    EXPECT_TRUE(program.quitFromMenu());
}

} // namespace
