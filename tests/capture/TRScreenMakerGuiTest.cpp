#include "CaptureFixture.h"
#include "capture/TRFullscreenWindow.h"
#include "capture/TRSelectionSession.h"
#include "foundation/TRGeometry.h"
#include "image/TRImage.h"
#include "settings/TRAppearanceSettingItem.h"
#include "support/GuiTestWindow.h"
#include "support/QtPrinters.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>

#include <gtest/gtest.h>
#include <xcb/xcb.h>

using tavrilen::test::GuiTestWindow;

// The headless desktop split into two monitors: L (1280 × 1080, the main one) and R (640 × 480)
// to its right, 300 pixels down; known windows on both.
class ScreenMakerGuiTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(tavrilen::test::setMonitors(
            {{QStringLiteral("L"), QRect(0, 0, 1280, 1080)}, {QStringLiteral("R"), QRect(1280, 300, 640, 480)}}));
        solid = new GuiTestWindow(QStringLiteral("Solid"), QColor(200, 30, 60), QRect(100, 120, 300, 200));
        gradient = GuiTestWindow::gradient(QStringLiteral("Gradient"), QRect(1350, 380, 256, 200));
        ASSERT_TRUE(solid->showAndWait());
        ASSERT_TRUE(gradient->showAndWait());
    }
    static void TearDownTestSuite()
    {
        delete solid;
        delete gradient;
        tavrilen::test::resetMonitors();
    }

    // Every pixel of a picture of a window's client area (starting at a client pixel).
    static int mismatches(const QImage& image, const QRect& part, const GuiTestWindow& window,
                          const QPoint& clientOrigin)
    {
        int wrong = 0;
        for (int y = 0; y < part.height(); ++y)
            for (int x = 0; x < part.width(); ++x)
                wrong += image.pixelColor(part.x() + x, part.y() + y)
                         != window.expectedColor(clientOrigin + QPoint(x, y));
        return wrong;
    }
    // A rectangle of the desktop (top-left origin) in the capture service's bottom-left points.
    static QRectF bottomLeft(const QRect& rect) { return TRGeometry::flipped(QRectF(rect), 1080); }

    static inline GuiTestWindow* solid = nullptr;
    static inline GuiTestWindow* gradient = nullptr;
    CaptureFixture f{CaptureFixture::Display::X11};
};

TEST_F(ScreenMakerGuiTest, FullScreenIsTheMainMonitorAsItIsAtEachCapture)
{
    const auto main = f.maker().makeFullScreen();
    ASSERT_TRUE(main);
    EXPECT_EQ(main->bitmap().size(), QSize(1280, 1080));
    EXPECT_EQ(mismatches(main->bitmap(), solid->clientRect(), *solid, QPoint(0, 0)), 0);

    // The second monitor becomes the main one while the program runs.
    ASSERT_TRUE(tavrilen::test::setMonitors(
        {{QStringLiteral("R"), QRect(1280, 300, 640, 480)}, {QStringLiteral("L"), QRect(0, 0, 1280, 1080)}}));
    const auto other = f.maker().makeFullScreen();
    ASSERT_TRUE(tavrilen::test::setMonitors(
        {{QStringLiteral("L"), QRect(0, 0, 1280, 1080)}, {QStringLiteral("R"), QRect(1280, 300, 640, 480)}}));
    ASSERT_TRUE(other);
    EXPECT_EQ(other->bitmap().size(), QSize(640, 480));
    const QRect client = gradient->clientRect();
    EXPECT_EQ(mismatches(other->bitmap(), client.translated(-1280, -300), *gradient, QPoint(0, 0)), 0);
}

TEST_F(ScreenMakerGuiTest, AllScreensInOnePictureNamedAfterTheActiveWindow)
{
    gradient->activateWindow();
    ASSERT_TRUE(tavrilen::test::waitUntil([&] { return f.maker().activeWindowTitle() == QStringLiteral("Gradient"); }));
    const auto all = f.maker().makeMultipleScreen();
    ASSERT_TRUE(all);
    EXPECT_EQ(all->bitmap().size(), QSize(1920, 1080));
    EXPECT_EQ(mismatches(all->bitmap(), solid->clientRect(), *solid, QPoint(0, 0)), 0);
    EXPECT_EQ(mismatches(all->bitmap(), gradient->clientRect(), *gradient, QPoint(0, 0)), 0);
    EXPECT_EQ(*all->title(), CaptureFixture::title(QStringLiteral("Gradient")));
    EXPECT_EQ(*all->source(), QFileInfo(QCoreApplication::applicationFilePath()).fileName());
}

TEST_F(ScreenMakerGuiTest, WindowShotIsTheWindowWithItsFrame)
{
    // The window alone: the shadow "Window Shadow" adds is the capture service's own (unit tests).
    f.settings->appearance()->setWindowShadow(false);
    for (GuiTestWindow* window : {solid, gradient}) {
        SCOPED_TRACE(window->windowTitle().toStdString());
        const auto shot = f.maker().makeWindowScreen(window->number());
        ASSERT_TRUE(shot);
        const QRect frame = window->frameRect();
        EXPECT_EQ(shot->bitmap().size(), frame.size());
        const QRect client = window->clientRect().translated(-frame.topLeft());
        EXPECT_EQ(mismatches(shot->bitmap(), client, *window, QPoint(0, 0)), 0);
        EXPECT_EQ(*shot->title(), CaptureFixture::title(window->windowTitle()));
        EXPECT_TRUE(shot->isWindowScreen());
    }
}

TEST_F(ScreenMakerGuiTest, AreasOnTheOffsetMonitorAndAcrossBoth)
{
    // A part of the gradient on R: cut from R alone.
    const QRect client = gradient->clientRect();
    const QRect onR(client.topLeft() + QPoint(30, 20), QSize(150, 120));
    const auto inside = f.maker().makeCroppedScreens(bottomLeft(onR), QPointF(0, 0));
    ASSERT_TRUE(inside);
    EXPECT_EQ(inside->bitmap().size(), QSize(150, 120));
    EXPECT_EQ(mismatches(inside->bitmap(), QRect(0, 0, 150, 120), *gradient, QPoint(30, 20)), 0);
    EXPECT_EQ(*inside->title(), CaptureFixture::title(QStringLiteral("Gradient")));
    ASSERT_NE(inside->screenID(), nullptr);
    EXPECT_EQ(inside->screenID()->name(), QStringLiteral("R"));

    // From the solid window on L across to the gradient on R.
    const QRect across(solid->clientRect().topLeft() + QPoint(10, 10), client.topLeft() + QPoint(40, 60));
    // The union corner of the two monitors' frames (bottom-left origin) is (0, 0).
    const auto both = f.maker().makeCroppedScreens(bottomLeft(across), QPointF(0, 0));
    ASSERT_TRUE(both);
    EXPECT_EQ(both->bitmap().size(), across.size());
    EXPECT_EQ(both->screenID(), nullptr);
    const QPoint gradientAt = client.topLeft() - across.topLeft();
    EXPECT_EQ(mismatches(both->bitmap(), QRect(gradientAt, QSize(41, 61)), *gradient, QPoint(0, 0)), 0);
    EXPECT_EQ(mismatches(both->bitmap(), QRect(0, 0, 20, 20), *solid, QPoint(10, 10)), 0);
}

TEST_F(ScreenMakerGuiTest, WindowUnderAPointIsTheTopRealWindowNeverTheOverlay)
{
    TRSelectionSession session;
    TRFullscreenWindow overlay(
        QRect(0, 0, 1280, 1080),
        TRFullscreenWindow::Environment{f.maker(), *f.settings, f.notifications, f.scheduler, session});
    overlay.show();
    // A loaded machine only makes these waits longer: each waits for the state it names.
    ASSERT_TRUE(tavrilen::test::waitUntil(
        [&] {
            return f.maker().windowNumberAtPoint(bottomLeft(QRect(solid->clientRect().center(), QSize(1, 1))).topLeft(),
                                                 0)
                   == quint32(overlay.winId());
        },
        20000));
    const QPointF onSolid = solid->clientRect().center();
    EXPECT_EQ(f.maker().windowRectAtPoint(onSolid), QRectF(solid->frameRect()));
    EXPECT_EQ(f.maker().windowNumberAtPoint(onSolid), qint64(solid->number()));
    // On the window's right and bottom edges.
    const QRect frame = solid->frameRect();
    EXPECT_EQ(f.maker().windowNumberAtPoint(QPointF(frame.x() + frame.width(), frame.y() + frame.height())),
              qint64(solid->number()));
    // Over the window manager's panel: the window behind the panel, never the panel.
    GuiTestWindow below(QStringLiteral("Below the panel"), Qt::darkGreen, QRect(500, 990, 200, 80));
    ASSERT_TRUE(below.showAndWait());
    // Window managers keep new windows clear of their panel; a user may still move one below it.
    below.move(500, 1000);
    // Until the display lists it there (with the panel), nothing below can be asked.
    QRect panel;
    ASSERT_TRUE(tavrilen::test::waitUntil(
        [&] {
            panel = QRect();
            bool placed = false;
            for (const TRWindowEntry& entry : f.maker().onScreenWindowList()) {
                if (entry.isDock())
                    panel = entry.bounds;
                if (entry.number == below.number())
                    placed = entry.bounds.y() == 1000 && entry.bounds == below.frameRect();
            }
            return placed && !panel.isEmpty();
        },
        20000))
        << "the window's frame " << below.frameRect().y();
    const QRect overlap = panel.intersected(below.frameRect());
    ASSERT_FALSE(overlap.isEmpty()) << "the panel " << panel.y() << ", the window's frame " << below.frameRect().y();
    EXPECT_EQ(f.maker().windowRectAtPoint(overlap.center()), QRectF(below.frameRect()));
    EXPECT_EQ(f.maker().windowRectAtPoint(QPointF(panel.right() - 2, panel.center().y())), QRectF());
    overlay.close();
}

TEST_F(ScreenMakerGuiTest, PickingTheDesktopGivesTheScreenItCovers)
{
    GuiTestWindow wallpaper(QStringLiteral("Wallpaper"), QColor(20, 90, 160), QRect(1280, 300, 640, 480));
    wallpaper.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    wallpaper.winId();
    auto* c = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    auto atom = [c](const char* name) {
        xcb_intern_atom_reply_t* r
            = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr);
        const xcb_atom_t a = r ? r->atom : 0;
        free(r);
        return a;
    };
    const xcb_atom_t desktopType = atom("_NET_WM_WINDOW_TYPE_DESKTOP");
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, quint32(wallpaper.winId()), atom("_NET_WM_WINDOW_TYPE"),
                        XCB_ATOM_ATOM, 32, 1, &desktopType);
    wallpaper.show();
    ASSERT_TRUE(tavrilen::test::waitUntil([&] {
        const auto entry = f.maker().windowInfoWithNumber(quint32(wallpaper.winId()));
        return entry && entry->bounds == QRect(1280, 300, 640, 480);
    }));
    const auto shot = f.maker().makeWindowScreen(quint32(wallpaper.winId()));
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->bitmap().size(), QSize(640, 480));
    EXPECT_EQ(*shot->title(), QStringLiteral("Screen"));
    EXPECT_EQ(*shot->ownerName(), QStringLiteral("Screen"));
}
