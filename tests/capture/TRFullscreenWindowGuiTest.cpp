/*
 * Runs the capture overlay on an X11 display and checks what it paints, which events it reports
 * and how it holds input. Painting is compared with a picture stored before the overlay appears.
 * Mouse and key events are sent straight to widgets or made with xdotool and end up in a recording
 * delegate, while grabs are probed from a second X connection. Many positions have a bottom-left
 * origin but Qt events and images a top-left one, so expected values are often flipped against the
 * desktop height of 1080.
 */
#include "CaptureFixture.h"
#include "RecordingOverlayDelegate.h"
#include "capture/TRCaptureNotifications.h"
#include "capture/TRFullscreenWindow.h"
#include "capture/TRMulSelectionView.h"
#include "capture/TRSelectionSession.h"
#include "foundation/TRGeometry.h"
#include "image/TRImage.h"
#include "platform/TRX11ScreenSource.h"
#include "support/GuiTestWindow.h"
#include "support/QtPrinters.h"

#include <QDir>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPixmap>
#include <QProcess>
#include <QWindow>

#include <gtest/gtest.h>
#include <xcb/xcb.h>

using namespace std::chrono_literals;
using tavrilen::test::GuiTestWindow;

namespace {

// The largest difference in any one of red, green and blue, so a limit of 1 allows each channel
// one step of rounding.
int channelDistance(const QColor& a, const QColor& b)
{
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
}

// The colour with black of the opacity laid over it.
QColor darkened(const QColor& c, double opacity)
{
    // Each channel keeps 1 - opacity of its value: 200, 30, 60 at 0.6 becomes 80, 12, 24.
    return QColor(qRound(c.red() * (1 - opacity)), qRound(c.green() * (1 - opacity)), qRound(c.blue() * (1 - opacity)));
}

} // namespace

class FullscreenWindowGuiTest : public ::testing::Test {
protected:
    TRFullscreenWindow::Environment environment()
    {
        return {f.maker(), *f.settings, f.notifications, f.scheduler, session};
    }

    // Waits until the server has handled the connection's requests: the server does not keep
    // the order of requests from different clients, so an ungrab merely sent could still hold
    // the pointer when the program asks for it.
    static void settle(xcb_connection_t* c) { free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)); }

    // A grab of the pointer or keyboard by another client: true when it was refused.
    static bool pointerHeldByOthers(TRX11Connection& other)
    {
        // The probe must be a separate client, since X lets a client that already holds the
        // pointer grab it again.
        xcb_connection_t* c = other.connection();
        xcb_grab_pointer_reply_t* reply = xcb_grab_pointer_reply(
            c,
            xcb_grab_pointer(c, 0, other.root(), XCB_EVENT_MASK_BUTTON_PRESS, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC,
                             XCB_NONE, XCB_NONE, XCB_CURRENT_TIME),
            nullptr);
        // A missing reply counts as refused too, so a broken connection reads as held, not as
        // free.
        const bool refused = !reply || reply->status != XCB_GRAB_STATUS_SUCCESS;
        free(reply);
        // A successful probe holds the pointer itself and must give it up at once; after a refusal
        // this does nothing, as the grab belongs to another client.
        xcb_ungrab_pointer(c, XCB_CURRENT_TIME);
        settle(c);
        return refused;
    }
    static bool keyboardHeldByOthers(TRX11Connection& other)
    {
        xcb_connection_t* c = other.connection();
        xcb_grab_keyboard_reply_t* reply = xcb_grab_keyboard_reply(
            c, xcb_grab_keyboard(c, 0, other.root(), XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
            nullptr);
        const bool refused = !reply || reply->status != XCB_GRAB_STATUS_SUCCESS;
        free(reply);
        xcb_ungrab_keyboard(c, XCB_CURRENT_TIME);
        settle(c);
        return refused;
    }

    // at: the event's place on the desktop (top-left points).
    static void press(QWidget* target, Qt::MouseButton button, QEvent::Type type = QEvent::MouseButtonPress,
                      const QPointF& at = QPointF(5, 5))
    {
        // One position serves as both local and global place. The last button argument is the
        // state after the event, so a release leaves no button down.
        QMouseEvent event(type, at, at, button, type == QEvent::MouseButtonRelease ? Qt::NoButton : button,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(target, &event);
    }
    static void release(QWidget* target, const QPointF& at = QPointF(5, 5))
    {
        press(target, Qt::LeftButton, QEvent::MouseButtonRelease, at);
    }

    CaptureFixture f{CaptureFixture::Display::X11};
    TRSelectionSession session;
};

TEST_F(FullscreenWindowGuiTest, ScreenshotOfTheOverlayShowsDimmingSelectionAndEightfoldMagnifier)
{
    GuiTestWindow solid(QStringLiteral("Solid"), QColor(200, 30, 60), QRect(100, 120, 300, 200));
    std::unique_ptr<GuiTestWindow> gradient(
        GuiTestWindow::gradient(QStringLiteral("Gradient"), QRect(600, 300, 256, 200)));
    ASSERT_TRUE(solid.showAndWait());
    ASSERT_TRUE(gradient->showAndWait());

    // A frozen selection: the stored picture behind a selection whose lower-right corner is dragged.
    f.maker().storeMultipleScreen();
    const auto stored = f.maker().storedMultipleScreen();
    ASSERT_TRUE(stored);
    const QImage before = stored->bitmap();
    TRFullscreenWindow overlay(QRect(0, 0, 1920, 1080), environment());
    overlay.setScreen(f.maker().makeCroppedScreensFromCache(QRectF(0, 0, 1920, 1080)));
    // Its corner near the gradient window's top-left corner: frame, title bar and pixels meet there.
    const QRect selection(150, 150, 455, 155); // top-left origin
    // Flipping gives y = 1080 - 150 - 155 = 775, so the dragged corner is at 605, 775 from the
    // bottom left, or 605, 305 from the top left.
    const QRectF up = TRGeometry::flipped(QRectF(selection), 1080);
    overlay.setX(int(up.right()), int(up.y()));
    f.maker().storeScaledAreaInX(int(up.right()), int(up.y()));
    overlay.selectArea(up, TRMulSelectionView::LowerRight);
    overlay.show();
    ASSERT_TRUE(
        tavrilen::test::waitUntil([&] { return overlay.windowHandle() && overlay.windowHandle()->isExposed(); }));
    // repaint() paints at once; the event pass and the sync then get the result to the server
    // before the screen is read back.
    overlay.view()->repaint();
    QCoreApplication::processEvents();
    tavrilen::test::syncToolkitDisplay();

    const TRScreenSource::Grab grab = f.x11Screens->grab(QRect(0, 0, 1920, 1080));
    ASSERT_TRUE(grab.ok());
    const QImage shot = grab.image;
    const QString folder = QStringLiteral(TAVRILEN_TEST_ARTIFACTS);
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_TRUE(shot.save(folder + QStringLiteral("/selection-overlay.png")));

    // Outside the selection the screen is dimmed by black at 0.6.
    for (const QPoint& p : {QPoint(110, 130), QPoint(120, 310), QPoint(800, 600), QPoint(1500, 200), QPoint(820, 450)})
        EXPECT_LE(channelDistance(shot.pixelColor(p), darkened(before.pixelColor(p), 0.6)), 1) << p.x() << "," << p.y();
    // Inside it shows as it is.
    for (const QPoint& p : {QPoint(200, 200), QPoint(160, 160), QPoint(590, 290), QPoint(450, 300)})
        EXPECT_EQ(shot.pixelColor(p), before.pixelColor(p)) << p.x() << "," << p.y();
    // The crosshair through the dragged corner: black at 0.5 along the selection's last row.
    const QPoint pointer(selection.x() + selection.width(), selection.y() + selection.height() - 1);
    EXPECT_LE(channelDistance(shot.pixelColor(400, pointer.y()), darkened(before.pixelColor(400, pointer.y()), 0.5)),
              1);

    // The magnifier right of and below the corner: each point of the 15-point square around the
    // pointer as an 8 × 8 block.
    const QPoint magnifier(pointer.x() + 16, 1080 - int(up.y() - 136) - 120);
    int distinct = 0;
    // Only the upper-left 6 by 6 of the 15 by 15 blocks are compared. They stand for x 598 to 603
    // and y 297 to 302, across the gradient window's corner at 600, 300.
    for (int j = 0; j < 6; ++j) {
        for (int i = 0; i < 6; ++i) {
            const QColor expected = before.pixelColor(pointer.x() - 7 + i, pointer.y() - 7 + j);
            // Counts the samples that differ from the first one, at most 35 of the 36, rather than
            // the number of colours.
            distinct += expected != before.pixelColor(pointer.x() - 7, pointer.y() - 7);
            for (const QPoint& inBlock : {QPoint(1, 1), QPoint(6, 1), QPoint(1, 6), QPoint(6, 6)})
                ASSERT_EQ(shot.pixelColor(magnifier + QPoint(8 * i, 8 * j) + inBlock), expected) << i << "," << j;
        }
    }
    EXPECT_GT(distinct, 5); // the square holds more than one colour
    // The selection's size read out in white on dark below the magnifier.
    int white = 0;
    // Searches x 621 to 740 and y 421 to 442. A few light pixels are enough, so the check does not
    // depend on the font or the exact text.
    for (int y = magnifier.y() + 100; y < magnifier.y() + 122; ++y)
        for (int x = magnifier.x(); x < magnifier.x() + 120; ++x)
            white += shot.pixelColor(x, y).lightness() > 200;
    EXPECT_GT(white, 15);
    overlay.close();
}

TEST_F(FullscreenWindowGuiTest, MagnifierPlacesBesideTheDraggedCornerAndTurnsInwardsAtEdges)
{
    TRFullscreenWindow overlay(QRect(0, 0, 800, 600), environment());
    TRMulSelectionView* view = overlay.view();
    struct Case {
        QRectF rect;
        std::int32_t corner;
        QPointF magnifier; // bottom-left origin of the 120 × 120 picture
    };
    // Corners 5, 6, 9 and 10 are lower-left, lower-right, upper-left and upper-right. The picture
    // lies 16 beyond the corner on both axes: 300 - 16 - 120 = 164, or 400 + 16 = 416. If one axis
    // lacks room, that axis turns inwards without the gap: 50 stays 50, and 750 - 120 = 630. If
    // both lack room, both turn and keep the gap: 50 + 16 = 66, and 750 - 136 = 614. Corner 3 is
    // none of the four and gives 0, 0.
    const Case cases[] = {
        {{300, 300, 100, 100}, 5, {164, 164}}, {{50, 300, 100, 100}, 5, {50, 164}},
        {{300, 50, 100, 100}, 5, {164, 50}},   {{50, 50, 100, 100}, 5, {66, 66}},
        {{300, 300, 100, 100}, 6, {416, 164}}, {{700, 300, 50, 50}, 6, {630, 164}},
        {{700, 100, 50, 50}, 6, {614, 116}},   {{300, 300, 100, 100}, 9, {164, 416}},
        {{50, 500, 50, 50}, 9, {66, 414}},     {{700, 500, 50, 50}, 10, {614, 414}},
        {{300, 500, 50, 50}, 10, {366, 430}},  {{300, 300, 100, 100}, 3, {0, 0}},
    };
    for (const Case& c : cases) {
        view->selectArea(c.rect, c.corner);
        // The overlay is never shown here; grab() makes the view paint into a pixmap, which is
        // enough to update the frame read below.
        view->grab();
        // The frame adds 2 points on each side, so 164 becomes 162 and 120 becomes 124.
        EXPECT_EQ(view->lastMagnifierFrame(), QRectF(c.magnifier - QPointF(2, 2), QSizeF(124, 124)))
            << c.rect.x() << "," << c.rect.y() << " corner " << c.corner;
    }
    // A corner beyond this screen: no magnifier here.
    view->selectArea(QRectF(900, 300, 50, 50), 5);
    view->grab();
    EXPECT_EQ(view->lastMagnifierFrame(), QRectF(QPointF(-2, -2), QSizeF(124, 124)));

    // Without a selection it follows the pointer and flips near the right and bottom edges.
    view->clearSelection();
    // Here the gap is 20: 400 + 20 = 420 and 300 - 20 - 120 = 160. At x 700 the picture would end
    // at 840, past 800, so it goes to 700 - 140 = 560; at y 100 it goes above, to 120.
    const std::pair<QPoint, QPointF> free[] = {
        {{400, 300}, {420, 160}},
        {{700, 300}, {560, 160}},
        {{400, 100}, {420, 120}},
    };
    for (const auto& [pointer, magnifier] : free) {
        view->setX(pointer.x(), pointer.y());
        view->grab();
        EXPECT_EQ(view->lastMagnifierFrame(), QRectF(magnifier - QPointF(2, 2), QSizeF(124, 124)));
    }
}

TEST_F(FullscreenWindowGuiTest, PressesAndReleasesOutOfOrderCancel)
{
    TRFullscreenWindow overlay(QRect(0, 0, 800, 600), environment());
    RecordingOverlayDelegate delegate;
    overlay.setDeleg(&delegate);

    // In scheduler time the presses fall at 0, 700 and 900 ms and the releases at 100, 800 and
    // 1000 ms. The second pair follows the first by 700 ms and is a new click; the third follows
    // by only 200 ms and is cancelled.
    press(&overlay, Qt::LeftButton);
    f.scheduler.advance(100ms);
    release(&overlay, QPointF(40, 30));
    EXPECT_EQ(delegate.names(), (QStringList{QStringLiteral("started"), QStringLiteral("ended")}));
    // Each at the place its event gives (not where the pointer is by the time it is read), on
    // the desktop with the bottom-left origin.
    EXPECT_EQ(delegate.calls.first().second, QPointF(5, 1080 - 5));
    // The flip uses the desktop's height, not the overlay's 600: 1080 - 30 = 1050.
    EXPECT_EQ(delegate.calls.last().second, QPointF(40, 1080 - 30));

    f.scheduler.advance(600ms);
    press(&overlay, Qt::LeftButton);
    f.scheduler.advance(100ms);
    release(&overlay);
    EXPECT_EQ(delegate.names().mid(2), (QStringList{QStringLiteral("started"), QStringLiteral("ended")}));

    // A press 0.2 s after the last one (a double click).
    f.scheduler.advance(100ms);
    press(&overlay, Qt::LeftButton);
    EXPECT_EQ(delegate.names().last(), QStringLiteral("cancel"));
    // Its release 0.2 s after the last release.
    f.scheduler.advance(100ms);
    release(&overlay);
    EXPECT_EQ(delegate.names().mid(4), (QStringList{QStringLiteral("cancel"), QStringLiteral("cancel")}));

    // A release without a press; a second press before the release.
    delegate.calls.clear();
    // One-second steps keep these events clear of the double-click time, so the cancels come from
    // their order alone.
    f.scheduler.advance(1s);
    release(&overlay);
    f.scheduler.advance(1s);
    press(&overlay, Qt::LeftButton);
    f.scheduler.advance(1s);
    press(&overlay, Qt::LeftButton);
    EXPECT_EQ(delegate.names(),
              (QStringList{QStringLiteral("cancel"), QStringLiteral("started"), QStringLiteral("cancel")}));
    overlay.freeClicks();

    // A right click cancels, unless a countdown shows; then presses are not reported either.
    delegate.calls.clear();
    f.scheduler.advance(1s);
    press(&overlay, Qt::RightButton);
    EXPECT_EQ(delegate.names(), QStringList{QStringLiteral("cancel")});
    // Until clearTiming() the two presses and the release add nothing: the list still holds just
    // the earlier cancel.
    overlay.setFull(3, 180);
    f.scheduler.advance(1s);
    press(&overlay, Qt::RightButton);
    f.scheduler.advance(1s);
    press(&overlay, Qt::LeftButton);
    f.scheduler.advance(1s);
    release(&overlay);
    EXPECT_EQ(delegate.names(), QStringList{QStringLiteral("cancel")});
    overlay.clearTiming();
    EXPECT_FALSE(overlay.timing());
}

TEST_F(FullscreenWindowGuiTest, MovesAreReportedOnceDragsAndOnlyTheSpaceBarCount)
{
    TRFullscreenWindow overlay(QRect(0, 0, 1920, 1080), environment());
    RecordingOverlayDelegate delegate;
    overlay.setDeleg(&delegate);
    overlay.show();
    ASSERT_TRUE(
        tavrilen::test::waitUntil([&] { return overlay.windowHandle() && overlay.windowHandle()->isExposed(); }));
    // Reports that come with the window's appearance are let in and then dropped, so the counts
    // below start from zero.
    QCoreApplication::processEvents();
    delegate.calls.clear();

    for (int i = 0; i < 3; ++i) {
        QProcess::execute(QStringLiteral("xdotool"),
                          {QStringLiteral("mousemove"), QString::number(300 + 40 * i), QStringLiteral("400")});
        // Waiting for each report before the next move keeps the moves from being merged into one.
        ASSERT_TRUE(tavrilen::test::waitUntil([&] { return delegate.calls.size() == i + 1; }));
        EXPECT_EQ(delegate.calls.last().second, QPointF(300 + 40 * i, 1080 - 400));
    }
    // The condition is never met, so this waits out its whole limit and gives a late duplicate
    // time to arrive.
    tavrilen::test::waitUntil([] { return false; }, 100);
    EXPECT_EQ(delegate.names(), QStringList(3, QStringLiteral("moved")));

    delegate.calls.clear();
    QMouseEvent drag(QEvent::MouseMove, QPointF(9, 9), QPointF(9, 9), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(overlay.view(), &drag);
    QKeyEvent spaceDown(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QKeyEvent letter(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    // The last argument marks this release as auto-repeat, which a held key produces; it must not
    // be reported as the space bar coming up.
    QKeyEvent repeatedUp(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), true);
    QKeyEvent spaceUp(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    for (QKeyEvent* key : {&spaceDown, &letter, &repeatedUp, &spaceUp})
        QCoreApplication::sendEvent(&overlay, key);
    EXPECT_EQ(delegate.names(),
              (QStringList{QStringLiteral("dragged"), QStringLiteral("space down"), QStringLiteral("space up")}));
    overlay.close();
}

TEST_F(FullscreenWindowGuiTest, TheOverlayCarriesNoWindowIconThoughTheApplicationHasOne)
{
    // No window manager sees the overlay: the application's icon is not rendered for it.
    const QIcon before = QGuiApplication::windowIcon();
    QPixmap red(16, 16);
    red.fill(Qt::red);
    QGuiApplication::setWindowIcon(QIcon(red));
    auto overlay = std::make_unique<TRFullscreenWindow>(QRect(0, 0, 1920, 1080), environment());
    overlay->show();
    ASSERT_TRUE(
        tavrilen::test::waitUntil([&] { return overlay->windowHandle() && overlay->windowHandle()->isExposed(); }));
    QProcess xprop;
    // xprop reads the property from the server, so the check covers what other clients would see;
    // it prints "not found" for a property that is not set.
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(overlay->windowHandle()->winId()),
                                          QStringLiteral("_NET_WM_ICON")});
    ASSERT_TRUE(xprop.waitForFinished(10000));
    const QString said = QString::fromUtf8(xprop.readAllStandardOutput());
    EXPECT_TRUE(said.contains(QStringLiteral("not found"))) << said.left(80).toStdString();
    // The icon belongs to the whole process, so the earlier one is put back for later tests once
    // the overlay is gone.
    overlay.reset();
    QGuiApplication::setWindowIcon(before);
}

TEST_F(FullscreenWindowGuiTest, InputIsGivenBackOnEveryPath)
{
    TRX11Connection other;
    auto overlay = std::make_unique<TRFullscreenWindow>(QRect(0, 0, 1920, 1080), environment());
    overlay->show();
    ASSERT_TRUE(
        tavrilen::test::waitUntil([&] { return overlay->windowHandle() && overlay->windowHandle()->isExposed(); }));
    // Showing alone must take no grab; this also shows that the probe can succeed, which gives the
    // refusals below their meaning.
    EXPECT_FALSE(pointerHeldByOthers(other));

    overlay->grabInput();
    // The overlay and the probe use different connections, so the overlay's request must have been
    // handled before the probe asks.
    tavrilen::test::syncToolkitDisplay();
    EXPECT_TRUE(pointerHeldByOthers(other));
    EXPECT_TRUE(keyboardHeldByOthers(other));
    overlay->releaseInput();
    tavrilen::test::syncToolkitDisplay();
    EXPECT_FALSE(pointerHeldByOthers(other));
    EXPECT_FALSE(keyboardHeldByOthers(other));

    // Hidden while holding the input.
    overlay->grabInput();
    // Without a call to releaseInput(), hiding alone has to end both grabs and clear holdsInput().
    overlay->hide();
    tavrilen::test::syncToolkitDisplay();
    EXPECT_FALSE(overlay->holdsInput());
    EXPECT_FALSE(pointerHeldByOthers(other));
    EXPECT_FALSE(keyboardHeldByOthers(other));

    // Destroyed while holding the input.
    overlay->show();
    // X refuses a grab on a window that is not viewable, so the second show has to take effect
    // first.
    ASSERT_TRUE(tavrilen::test::waitUntil([&] { return overlay->windowHandle()->isExposed(); }));
    overlay->grabInput();
    tavrilen::test::syncToolkitDisplay();
    EXPECT_TRUE(pointerHeldByOthers(other));
    overlay.reset();
    tavrilen::test::syncToolkitDisplay();
    EXPECT_FALSE(pointerHeldByOthers(other));
    EXPECT_FALSE(keyboardHeldByOthers(other));
}

TEST_F(FullscreenWindowGuiTest, DrawingOrdersAreTurnedIntoTheOverlaysOwnCoordinates)
{
    ASSERT_TRUE(tavrilen::test::setMonitors(
        {{QStringLiteral("L"), QRect(0, 0, 1280, 1080)}, {QStringLiteral("R"), QRect(1280, 300, 640, 480)}}));
    {
        // The overlay of R; the union corner of both screens is the desktop's origin.
        TRFullscreenWindow overlay(QRect(1280, 300, 640, 480), environment());
        // R's lower edge is 1080 - 300 - 480 = 300 above the desktop's bottom, so this corner
        // reads the same from either origin.
        overlay.setCoordFix(QPointF(1280, 300));
        QObject* reported = nullptr;
        QRectF reportedRect;
        f.notifications.addObserver(TRNotificationName::updateSelectedRect, nullptr,
                                    [&](const QString&, const QObject* object, const QVariantMap& info) {
                                        reported = const_cast<QObject*>(object);
                                        reportedRect = info.value(QStringLiteral("rect")).toRectF();
                                    });
        // Highlights come in with a top-left origin and are turned over: x = 1350 - 1280 = 70, y =
        // 480 - (380 - 300) - 50 = 350.
        overlay.highlightArea(QRectF(1350, 380, 100, 50));
        EXPECT_EQ(overlay.view()->highlightedRect(), QRectF(70, 350, 100, 50));
        // Pointer and selection are not turned over; only the offset comes off: 1300 - 1280 = 20
        // and 400 - 300 = 100.
        overlay.setX(1300, 400);
        EXPECT_EQ(overlay.view()->pointer(), QPointF(20, 100));
        // Placing the pointer selects nothing, so getRect() stays null until selectArea() is
        // called.
        EXPECT_EQ(overlay.view()->getRect(), QRectF());
        overlay.selectArea(QRectF(1300, 400, 50, 60), TRMulSelectionView::UpperLeft);
        EXPECT_EQ(overlay.view()->selectedRect(), QRectF(20, 100, 50, 60));
        // The notification names the overlay, not its view, as the object and carries the
        // rectangle already in the overlay's own coordinates.
        EXPECT_EQ(reported, &overlay);
        EXPECT_EQ(reportedRect, QRectF(20, 100, 50, 60));
        EXPECT_TRUE(overlay.isMoved());
        EXPECT_EQ(overlay.view()->getRect(), QRectF(20, 100, 50, 60));
        EXPECT_EQ(overlay.windowTitle(), TRScreenMaker::overlayMarkerTitle);
    }
    // A new overlay starts without a selection.
    TRFullscreenWindow fresh(QRect(0, 0, 1280, 1080), environment());
    // It is given the same session as the overlay above, yet takes over neither the moved state
    // nor the rectangle.
    EXPECT_FALSE(fresh.isMoved());
    EXPECT_EQ(fresh.view()->getRect(), QRectF());
    // The monitor layout is not tied to the overlays' lifetime, so it has to be put back
    // explicitly for later tests.
    tavrilen::test::resetMonitors();
}
