// The program's tool windows step aside for a grab of the screen, without running the program's
// events in the middle of it.
#include "app/TRKeepOutScreenSource.h"

#include "foundation/TRCaptureKeepOut.h"
#include "platform/TRX11Connection.h"
#include "platform/TRX11WindowMoves.h"
#include "support/EventWaits.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

// The display as the grab reads it: what it was like at the moment of each grab.
class WatchedDisplay final : public TRScreenSource {
public:
    QList<TRScreenInfo> screens() override { return {}; }
    Grab grab(const QRect& area) override
    {
        ++grabs;
        if (onGrab)
            onGrab(area);
        QImage image(area.size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        return {image, {}};
    }
    std::optional<TRCursorImage> cursor() override { return std::nullopt; }

    int grabs = 0;
    std::function<void(const QRect&)> onGrab;
};

TEST(KeepOutScreenSource, AMarkedWindowLeavesTheScreensForTheGrabAndNothingElseRunsMeanwhile)
{
    TRX11Connection x;
    ASSERT_TRUE(x.isOpen());
    WatchedDisplay display;
    TRKeepOutScreenSource source(display, &x);
    QWidget tool(nullptr, Qt::Tool | Qt::FramelessWindowHint);
    TRCaptureKeepOut::mark(tool);
    tool.setGeometry(300, 300, 200, 120);
    tool.show();
    ASSERT_TRUE(tavrilen::test::waitUntil([&] { return tool.windowHandle() && tool.windowHandle()->isExposed(); }, 10000));
    const QPoint place = tool.pos();
    QList<QRect> screens;
    for (const QScreen* screen : QGuiApplication::screens())
        screens << screen->geometry();

    // A timer due at once, and the window's state, as the grab finds them.
    bool timerRan = false;
    QTimer::singleShot(0, [&] { timerRan = true; });
    bool ranBeforeGrab = true;
    bool awayAtGrab = false;
    display.onGrab = [&](const QRect&) {
        ranBeforeGrab = timerRan;
        awayAtGrab = TRX11WindowMoves::awayFrom(x, {quint32(tool.winId())}, screens);
    };
    const TRScreenSource::Grab grab = source.grab(QRect(0, 0, 1920, 1080));
    ASSERT_TRUE(grab.ok());
    EXPECT_EQ(display.grabs, 1);
    EXPECT_FALSE(ranBeforeGrab) << "the program's events ran in the middle of the grab";
    EXPECT_TRUE(awayAtGrab) << "the window was still on the screen when it was grabbed";
    // It comes back where it was; the timer runs once the grab is over.
    EXPECT_EQ(tool.pos(), place);
    EXPECT_TRUE(tavrilen::test::waitUntil([&] { return timerRan; }, 5000));
    EXPECT_TRUE(tavrilen::test::waitUntil([&] { return !TRX11WindowMoves::awayFrom(x, {quint32(tool.winId())}, screens); },
                                          5000));

    // A grab away from it leaves it where it is.
    display.onGrab = [&](const QRect&) { awayAtGrab = TRX11WindowMoves::awayFrom(x, {quint32(tool.winId())}, screens); };
    ASSERT_TRUE(source.grab(QRect(1500, 900, 100, 100)).ok());
    EXPECT_FALSE(awayAtGrab);
}

} // namespace
