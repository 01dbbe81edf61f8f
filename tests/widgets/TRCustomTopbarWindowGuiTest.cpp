// The window with the drawn title bar: its views' layout, the traffic lights following the
// pointer and closing, minimising and zooming the window, and moving and resizing through the
// window manager.
#include "ControlHost.h"
#include "Pointer.h"
#include "support/EventWaits.h"
#include "support/GuiTestWindow.h"
#include "widgets/TRCustomContentView.h"
#include "widgets/TRCustomTopbarWindow.h"
#include "widgets/TRTitlebar.h"
#include "widgets/TRTrafficLightButton.h"
#include "widgets/TRTrafficLightSet.h"

#include <QWindow>

#include <gtest/gtest.h>

namespace {

using namespace tavrilen::test;

// Walks one window through its layout in order: first unshown, then resized to 500 by 350, with
// the bar hidden and back, and last with a replaced content view. Later frames build on the size
// set earlier, so the steps can't be reordered freely.
TEST(CustomTopbarWindowLayoutTest, ViewsTakeTheirPlaces)
{
    // The titled bit and the higher bits are dropped: the desktop draws no title bar.
    TRCustomTopbarWindow window(QRect(100, 100, 400, 300), 1 | 2 | 4 | 8 | 16 | 256);
    // 1 + 2 + 4 + 8 + 16 + 256 goes in, and only 2 + 4 + 8 = 14 is kept.
    EXPECT_EQ(window.styleMask(), 2 | 4 | 8);
    EXPECT_TRUE(window.windowFlags() & Qt::FramelessWindowHint);
    // The window is a local object here, so a close that deleted it would free memory the test
    // still owns.
    EXPECT_FALSE(window.testAttribute(Qt::WA_DeleteOnClose));
    ASSERT_TRUE(qobject_cast<TRCustomContentView*>(window.contentView()));
    ASSERT_TRUE(qobject_cast<TRTitlebar*>(window.titleBarView()));
    TRTrafficLightSet* lights = window.trafficLights();
    // Each frame is in its parent's coordinates. The content gets 300 - 32 = 268 of height, and
    // the lights step by 20 within their set: 2, 22, 42, the last one ending at 56 of 58.
    const struct {
        const QWidget* view;
        QRect frame;
    } places[] = {{window.contentView(), QRect(0, 32, 400, 268)},
                  {window.titleBarView(), QRect(0, 0, 400, 32)},
                  {lights, QRect(5, 0, 58, 32)},
                  {lights->buttons()[0], QRect(2, 10, 14, 14)},
                  {lights->buttons()[1], QRect(22, 10, 14, 14)},
                  {lights->buttons()[2], QRect(42, 10, 14, 14)}};
    for (const auto& place : places)
        EXPECT_EQ(place.view->geometry(), place.frame) << place.view->metaObject()->className();
    EXPECT_EQ(lights->buttons()[0]->name(), "close");
    EXPECT_EQ(lights->buttons()[2]->name(), "fullscreen");

    // Shown, the content view follows the window.
    window.show();
    ASSERT_TRUE(waitUntil([&] { return window.windowHandle() && window.windowHandle()->isExposed(); }));
    window.resize(500, 350);
    ASSERT_TRUE(waitUntil([&] { return window.width() == 500; }));
    EXPECT_EQ(window.contentView()->geometry(), QRect(0, 32, 500, 318));
    EXPECT_EQ(window.titleBarView()->geometry(), QRect(0, 0, 500, 32));

    // Hiding the bar gives the content the whole window; asking for the current state again
    // leaves the content where it is.
    window.setTitleBarHidden(true);
    EXPECT_EQ(window.contentView()->geometry(), QRect(0, 0, 500, 350));
    // A deliberately wrong frame serves as a marker: if the repeated call laid the views out
    // again, 10 by 10 would be overwritten.
    window.contentView()->setGeometry(0, 0, 10, 10);
    window.setTitleBarHidden(true);
    EXPECT_EQ(window.contentView()->geometry(), QRect(0, 0, 10, 10));
    // This is a real change of state, so the layout runs and replaces the marker frame with 350 -
    // 32 = 318 of height.
    window.setTitleBarHidden(false);
    EXPECT_EQ(window.contentView()->geometry(), QRect(0, 32, 500, 318));

    // The number kept for subclasses moves nothing.
    window.setTitleBarHeight(20);
    EXPECT_EQ(window.titleBarHeight(), 20);
    EXPECT_EQ(window.titleBarView()->height(), 32);

    // A new content view takes the old one's place; the window itself is never handed out.
    auto* canvas = new QWidget;
    // The canvas is created without a parent. The window has to adopt it, which the last check
    // confirms, and as its parent then deletes it.
    window.setContentView(canvas);
    EXPECT_EQ(window.contentView(), canvas);
    EXPECT_EQ(canvas->geometry(), QRect(0, 32, 500, 318));
    EXPECT_EQ(canvas->parentWidget(), &window);
}

TEST(TrafficLightTest, AppearanceChoosesThePictures)
{
    // The names are listed in state order: 0 normal, 1 disabled, 2 pressed, 3 hovered. Variant 6
    // swaps three of them for graphite art, while the disabled picture is shared by both variants.
    const struct {
        int variant;
        QStringList names;
    } cases[] = {
        {0, {"traffic-close", "traffic-disabled", "traffic-close-down", "traffic-close-hover"}},
        {6, {"traffic-graphite", "traffic-disabled", "traffic-close-down-graphite", "traffic-close-hover-graphite"}}};
    for (const auto& c : cases) {
        TRTrafficLightButton button("close", QRect(0, 0, 14, 14));
        button.setAquaColorVariant(c.variant);
        EXPECT_EQ(button.stateImageNames(), c.names);
        for (int state = 0; state < 4; ++state)
            EXPECT_FALSE(button.cacheImage(state).isNull()) << c.variant << " " << state;
    }
}

// Calls the set and its buttons directly, with no window or pointer, so each change of state comes
// from exactly one call.
TEST(TrafficLightTest, ADisabledLightStaysGrey)
{
    // The first flag switches the close light off, and it must read 1 through every step below.
    // The requested width of 100 is not kept: the set is 58 wide.
    TRTrafficLightSet lights(QRect(0, 0, 100, 32), false, true, true);
    const auto states = [&] {
        QList<int> result;
        for (TRTrafficLightButton* button : lights.buttons())
            result << button->trafficLightState();
        return result;
    };
    EXPECT_EQ(lights.width(), 58);
    EXPECT_EQ(states(), QList<int>({1, 0, 0}));
    for (TRTrafficLightButton* button : lights.buttons())
        button->mouseOver(true);
    EXPECT_EQ(states(), QList<int>({1, 3, 3}));
    // The set loses its main state while the lights are still hovered. Only after the hover ends
    // is grey expected for all three, and becomeMain() then brings back just the two enabled ones.
    lights.resignMain();
    for (TRTrafficLightButton* button : lights.buttons())
        button->mouseOver(false);
    EXPECT_EQ(states(), QList<int>({1, 1, 1}));
    lights.becomeMain();
    EXPECT_EQ(states(), QList<int>({1, 0, 0}));
}

class CustomTopbarWindowTest : public testing::Test {
protected:
    // A pointer left over the window's place by an earlier test would hover a light as soon as the
    // window appears.
    void SetUp() override { ASSERT_TRUE(pointer::moveAway()); }

    bool showAndWait()
    {
        window.show();
        window.raise();
        window.activateWindow();
        const bool shown = waitUntil([&] { return window.windowHandle() && window.windowHandle()->isExposed(); });
        syncToolkitDisplay();
        // Being exposed is not enough: a set that has resigned main shows grey lights, while the
        // tests start from lights in their normal state.
        return shown && waitUntil([&] { return window.isActiveWindow(); });
    }

    TRTrafficLightButton* light(int index) const { return window.trafficLights()->buttons()[index]; }
    QList<int> states() const
    {
        QList<int> result;
        for (TRTrafficLightButton* button : window.trafficLights()->buttons())
            result << button->trafficLightState();
        return result;
    }

    // A member, so each test gets a fresh window that is destroyed with the fixture, even after
    // the test has closed it.
    TRCustomTopbarWindow window{QRect(200, 200, 400, 300), TRCustomTopbarWindow::Closable
                                                               | TRCustomTopbarWindow::Miniaturizable
                                                               | TRCustomTopbarWindow::Resizable};
};

TEST_F(CustomTopbarWindowTest, LightsFollowThePointerAndClose)
{
    ASSERT_TRUE(showAndWait());
    EXPECT_EQ(states(), QList<int>({0, 0, 0}));
    // The screen shows the close light's own colour.
    const QPoint middle(7, 7);
    EXPECT_TRUE(waitForScreen(*light(0), middle, light(0)->cacheImage(0).pixelColor(middle)));

    ASSERT_TRUE(pointer::moveTo(*light(1), middle));
    // The pointer is over the middle light only, yet all three must show the hovered state: the
    // set reacts as a group.
    ASSERT_TRUE(waitUntil([&] { return states() == QList<int>({3, 3, 3}); }));
    ASSERT_TRUE(pointer::moveTo(*light(0), middle));
    ASSERT_TRUE(pointer::down());
    // The release is sent only after the press has been seen. Sent back to back, both could be
    // handled in one turn of the event loop and the pressed state would be missed.
    ASSERT_TRUE(waitUntil([&] { return light(0)->trafficLightState() == TRTrafficLightButton::Pressed; }));
    EXPECT_TRUE(waitForScreen(*light(0), middle, light(0)->cacheImage(2).pixelColor(middle)));
    ASSERT_TRUE(pointer::up());
    // Closed, not deleted.
    ASSERT_TRUE(waitUntil([&] { return !window.isVisible(); }));
    // The pointer has not moved off the light, so the release leads back to hovered rather than to
    // normal.
    EXPECT_EQ(light(0)->trafficLightState(), TRTrafficLightButton::Hovered);
}

TEST_F(CustomTopbarWindowTest, ZoomAndMinimiseAskTheWindowManager)
{
    ASSERT_TRUE(showAndWait());
    const QRect before = window.geometry();
    ASSERT_TRUE(pointer::click(*light(2), QPoint(7, 7)));
    // The window manager answers asynchronously, so the wait covers the new width as well as the
    // maximised flag.
    ASSERT_TRUE(waitUntil([&] { return window.isMaximized() && window.width() > before.width(); }));
    // Zoom is not full screen, and a second click gives the window its own size back.
    EXPECT_FALSE(window.isFullScreen());
    // click() maps the light's position anew, so it finds the light where the maximised window has
    // put it.
    ASSERT_TRUE(pointer::click(*light(2), QPoint(7, 7)));
    ASSERT_TRUE(waitUntil([&] { return !window.isMaximized() && window.size() == before.size(); }));

    ASSERT_TRUE(pointer::click(*light(1), QPoint(7, 7)));
    // Minimising comes last because the lights can't be clicked once the window is off the screen.
    ASSERT_TRUE(waitUntil([&] { return window.isMinimized(); }));
}

TEST_F(CustomTopbarWindowTest, DraggingMovesAndTheEdgeResizes)
{
    ASSERT_TRUE(showAndWait());
    const QRect before = window.geometry();
    // The bar's empty part, right of the lights.
    const QPoint grab = window.titleBarView()->mapToGlobal(QPoint(200, 16));
    // The lights end at 5 + 58 = 63, so x 200 in the 400 wide bar is clear of them, and y 16 is
    // half its height.
    ASSERT_TRUE(pointer::moveTo(grab));
    ASSERT_TRUE(pointer::down());
    // Lets the program handle the press, and the window manager take over the drag, before the
    // pointer moves.
    runEventsFor(100);
    // Small steps imitate a hand and add up to 6 * (10, 5) = (60, 30), the distance checked below
    // with 3 pixels of slack.
    for (int step = 1; step <= 6; ++step)
        ASSERT_TRUE(pointer::moveTo(grab + QPoint(10 * step, 5 * step)));
    ASSERT_TRUE(pointer::up());
    ASSERT_TRUE(waitUntil([&] { return window.pos() != before.topLeft(); }));
    EXPECT_NEAR(window.x() - before.x(), 60, 3);
    EXPECT_NEAR(window.y() - before.y(), 30, 3);
    EXPECT_EQ(window.size(), before.size());

    // The bottom-right corner resizes.
    const QRect moved = window.geometry();
    // Mapped only now, because the drag has moved the window. Two pixels in from the far edges is
    // still inside it.
    const QPoint corner = window.mapToGlobal(QPoint(window.width() - 2, window.height() - 2));
    ASSERT_TRUE(pointer::moveTo(corner));
    ASSERT_TRUE(pointer::down());
    runEventsFor(100);
    // Five steps of (10, 8) make the window about 50 wider and 40 higher.
    for (int step = 1; step <= 5; ++step)
        ASSERT_TRUE(pointer::moveTo(corner + QPoint(10 * step, 8 * step)));
    ASSERT_TRUE(pointer::up());
    ASSERT_TRUE(waitUntil([&] { return window.width() > moved.width(); }));
    EXPECT_NEAR(window.width() - moved.width(), 50, 4);
    EXPECT_NEAR(window.height() - moved.height(), 40, 4);
    // The final size depends on the window manager, so the expected frame is worked out from the
    // window and not from fixed numbers.
    EXPECT_EQ(window.contentView()->geometry(), QRect(0, 32, window.width(), window.height() - 32));
}

} // namespace
