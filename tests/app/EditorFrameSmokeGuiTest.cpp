// The editor's window in the shipped program keeps its last frame and has only what changed
// drawn again: a shape dragged away leaves the capture as it was where it lay, and shows where
// it was dropped.
#include "support/EventWaits.h"
#include "support/GuiTestWindow.h"
#include "support/ProgramFixture.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QJsonObject>
#include <QPixmap>
#include <QProcess>
#include <QScreen>

namespace editor_frame_smoke_test {

using tavrilen::test::TavrilenProgram;
using tavrilen::test::waitUntil;

class EditorFrameSmokeTest : public tavrilen::test::ProgramFixture {
protected:
    static QImage shot(const QRect& area)
    {
        return QGuiApplication::primaryScreen()
            ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }
    // Pixels of the part of the shot that differ clearly from the capture's grey.
    static int notGrey(const QImage& image, const QRect& part)
    {
        int count = 0;
        for (int y = part.top(); y <= part.bottom(); ++y)
            for (int x = part.left(); x <= part.right(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (std::abs(c.red() - 0x80) + std::abs(c.green() - 0x80) + std::abs(c.blue() - 0x80) > 60)
                    ++count;
            }
        return count;
    }
    static bool xdotool(const QStringList& arguments) { return QProcess::execute("xdotool", arguments) == 0; }
    static QStringList dragSteps(const QPoint& from, const QPoint& to)
    {
        QStringList drag = {"mousemove", QString::number(from.x()), QString::number(from.y()), "mousedown", "1"};
        for (int step = 1; step <= 8; ++step) {
            const QPoint at = from + (to - from) * step / 8;
            drag << "mousemove" << QString::number(at.x()) << QString::number(at.y()) << "sleep" << "0.03";
        }
        drag << "mouseup" << "1";
        return drag;
    }
};

TEST_F(EditorFrameSmokeTest, AShapeDraggedAwayLeavesTheCaptureAsItWasWhereItLay)
{
    ASSERT_TRUE(TavrilenProgram::writeSettings(
        {{"General", QJsonObject{{"after screenshot", 0}}},
         {"Advanced", QJsonObject{{"Filename Template", "Smoke frame"}}},
         {"Image Editor", QJsonObject{{"Primitive", "btnEditor_rect"}, {"Color", "0000FF"}, {"Line Width", 6.0}}}}));
    tavrilen::test::GuiTestWindow under("Plain area", QColor(0x80, 0x80, 0x80), QRect(50, 50, 400, 300));
    ASSERT_TRUE(under.showAndWait());
    startInTray();

    ASSERT_TRUE(TavrilenProgram::pressKeys("ctrl+alt+5"));
    ASSERT_TRUE(waitUntil(
        [this] {
            for (const auto& window : program.windows())
                if (window.geometry == QGuiApplication::primaryScreen()->geometry())
                    return true;
            return false;
        },
        10000));
    ASSERT_TRUE(xdotool({"mousemove", "100", "100", "mousedown", "1", "mousemove", "200", "180", "mousemove", "350",
                         "300", "mouseup", "1"}));
    const auto editor = program.waitForWindow("Smoke frame");
    ASSERT_TRUE(editor.has_value()) << "no editor window";
    ASSERT_TRUE(xdotool({"windowactivate", "--sync", editor->id}));

    // The capture about the middle of the window: plain grey before anything is drawn.
    const QRect middle(editor->geometry.center() - QPoint(110, 60), QSize(220, 120));
    QImage before;
    ASSERT_TRUE(waitUntil(
        [&] {
            before = shot(middle);
            return notGrey(before, before.rect()) == 0;
        },
        5000))
        << notGrey(before, before.rect()) << " pixels are not the capture's grey";

    // A small rectangle on the left of the middle.
    const QPoint corner = middle.topLeft() + QPoint(20, 30);
    const QPoint opposite = middle.topLeft() + QPoint(80, 90);
    ASSERT_TRUE(xdotool(dragSteps(corner, opposite)));
    const QRect left(QPoint(10, 20), QPoint(90, 100));
    const QRect right(QPoint(130, 20), QPoint(210, 100));
    QImage drawn;
    ASSERT_TRUE(waitUntil(
        [&] {
            drawn = shot(middle);
            return notGrey(drawn, left) > 150;
        },
        5000))
        << "no rectangle drawn: " << notGrey(drawn, left);
    ASSERT_EQ(notGrey(drawn, right), 0);

    // Dragged by its left edge (between the markers at its corner and its middle) 120 pixels
    // to the right: it is still selected after drawing.
    const QPoint edge = middle.topLeft() + QPoint(20, 45);
    ASSERT_TRUE(xdotool(dragSteps(edge, edge + QPoint(120, 0))));
    QImage moved;
    const bool shown = waitUntil(
        [&] {
            moved = shot(middle);
            return notGrey(moved, left) == 0 && notGrey(moved, right) > 150;
        },
        5000);
#ifdef TAVRILEN_TEST_ARTIFACTS
    QDir().mkpath(TAVRILEN_TEST_ARTIFACTS);
    shot(editor->geometry).save(QStringLiteral(TAVRILEN_TEST_ARTIFACTS) + "/smoke-editor-frame-moved.png");
#endif
    EXPECT_TRUE(shown) << notGrey(moved, left) << " pixels left where the rectangle lay, "
                       << notGrey(moved, right) << " where it was dropped";

    // Nothing else changes: frames drawn while nothing happens keep what the window shows.
    const QImage still = shot(middle);
    ASSERT_TRUE(xdotool({"mousemove", QString::number(middle.right() + 30), QString::number(middle.bottom() + 30)}));
    QImage later;
    EXPECT_FALSE(waitUntil(
        [&] {
            later = shot(middle);
            return later != still && notGrey(later, right) < 150;
        },
        1000))
        << "the rectangle went away by itself";
    EXPECT_TRUE(program.quitFromMenu());
}

} // namespace editor_frame_smoke_test
