#include "platform/TRCompositorWatch.h"
#include "platform/TRX11Connection.h"
#include "platform/TRX11WindowSource.h"
#include "support/GuiTestWindow.h"
#include "support/QtPrinters.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QWindow>

#include <gtest/gtest.h>
#include <unistd.h>
#include <xcb/xcb.h>

using tavrilen::test::GuiTestWindow;

class X11WindowSource : public ::testing::Test {
protected:
    std::optional<TRWindowEntry> find(const QList<TRWindowEntry>& list, quint32 number)
    {
        for (const TRWindowEntry& entry : list)
            if (entry.number == number)
                return entry;
        return std::nullopt;
    }
    int indexOf(const QList<TRWindowEntry>& list, quint32 number)
    {
        for (int i = 0; i < list.size(); ++i)
            if (list[i].number == number)
                return i;
        return -1;
    }
    // Sets a window property before the window manager sees the window.
    static void setAtomProperty(quint32 window, const char* property, const char* value)
    {
        auto* c = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
        auto intern = [c](const char* name) {
            xcb_intern_atom_reply_t* r
                = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr);
            const xcb_atom_t atom = r ? r->atom : 0;
            free(r);
            return atom;
        };
        const xcb_atom_t atom = intern(value);
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, intern(property), XCB_ATOM_ATOM, 32, 1, &atom);
        xcb_flush(c);
    }

    // Sets a property of 32-bit numbers before the window manager sees the window.
    static void setCardinals(quint32 window, const char* property, const std::vector<quint32>& values)
    {
        auto* c = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
        xcb_intern_atom_reply_t* r
            = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(property)), property), nullptr);
        const xcb_atom_t atom = r ? r->atom : 0;
        free(r);
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, atom, XCB_ATOM_CARDINAL, 32, uint32_t(values.size()),
                            values.data());
        xcb_flush(c);
    }

    TRX11Connection x;
};

TEST_F(X11WindowSource, ListsClientsFrontToBackWithTitleOwnerAndFrame)
{
    GuiTestWindow back(QStringLiteral("Back window"), Qt::red, QRect(200, 200, 300, 200));
    GuiTestWindow front(QStringLiteral("Front window ü"), Qt::blue, QRect(300, 250, 300, 200));
    ASSERT_TRUE(back.showAndWait());
    ASSERT_TRUE(front.showAndWait());

    TRX11WindowSource source(x);
    const QList<TRWindowEntry> list = source.onScreenWindows();
    const int backIndex = indexOf(list, back.number());
    const int frontIndex = indexOf(list, front.number());
    ASSERT_GE(backIndex, 0);
    ASSERT_GE(frontIndex, 0);
    EXPECT_LT(frontIndex, backIndex);

    const TRWindowEntry entry = list[frontIndex];
    EXPECT_TRUE(entry.hasName);
    EXPECT_EQ(entry.name, QStringLiteral("Front window ü"));
    EXPECT_EQ(entry.ownerPid, getpid());
    EXPECT_EQ(entry.ownerName, QFileInfo(QCoreApplication::applicationFilePath()).fileName());
    EXPECT_EQ(entry.layer, TRWindowLayer::normal);
    EXPECT_DOUBLE_EQ(entry.alpha, 1.0);
    // The bounds are the window manager's frame around the client area.
    EXPECT_EQ(entry.bounds, front.frameRect());
    EXPECT_TRUE(entry.bounds.contains(front.clientRect()));
    EXPECT_GT(entry.bounds.height(), front.clientRect().height());

    EXPECT_EQ(source.window(front.number()), entry);
    EXPECT_FALSE(source.window(0x7ffffff0).has_value());

    front.activateWindow();
    ASSERT_TRUE(tavrilen::test::waitUntil([&] { return source.activeWindow() == front.number(); }));
}

TEST_F(X11WindowSource, LayersOfPanelsMenusDesktopAndKeptAboveWindows)
{
    TRX11WindowSource source(x);
    // The window manager's panel at the bottom of the desktop.
    const QList<TRWindowEntry> before = source.onScreenWindows();
    const auto dock = std::find_if(before.begin(), before.end(), [](const TRWindowEntry& e) { return e.isDock(); });
    ASSERT_NE(dock, before.end());
    EXPECT_EQ(dock->bounds.bottom(), 1079);

    GuiTestWindow menu(QStringLiteral("Menu"), Qt::green, QRect(50, 50, 120, 160));
    menu.setWindowFlags(Qt::Window | Qt::X11BypassWindowManagerHint | Qt::FramelessWindowHint);
    GuiTestWindow desktop(QStringLiteral("Wallpaper"), Qt::darkCyan, QRect(0, 0, 1920, 1055));
    desktop.winId();
    setAtomProperty(desktop.number(), "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_DESKTOP");
    GuiTestWindow above(QStringLiteral("Above"), Qt::yellow, QRect(600, 600, 100, 100));
    above.setWindowFlags(Qt::Window | Qt::WindowStaysOnTopHint);
    above.setWindowOpacity(0.5);

    menu.show();
    desktop.show();
    ASSERT_TRUE(above.showAndWait());
    ASSERT_TRUE(tavrilen::test::waitUntil([&] {
        const auto list = source.onScreenWindows();
        return find(list, menu.number()) && find(list, desktop.number());
    }));
    const QList<TRWindowEntry> list = source.onScreenWindows();
    const TRWindowEntry menuEntry = *find(list, menu.number());
    EXPECT_EQ(menuEntry.layer, TRWindowLayer::popUpMenu);
    EXPECT_EQ(menuEntry.name, QStringLiteral("Menu"));
    EXPECT_EQ(menuEntry.bounds, QRect(50, 50, 120, 160));

    const TRWindowEntry desktopEntry = *find(list, desktop.number());
    EXPECT_EQ(desktopEntry.layer, TRWindowLayer::desktop);
    EXPECT_TRUE(desktopEntry.name.isEmpty());
    // The desktop lies below every other window.
    EXPECT_GT(indexOf(list, desktop.number()), indexOf(list, above.number()));

    const TRWindowEntry aboveEntry = *find(list, above.number());
    EXPECT_EQ(aboveEntry.layer, TRWindowLayer::floating);
    EXPECT_NEAR(aboveEntry.alpha, 0.5, 0.01);
}

TEST_F(X11WindowSource, AWindowThatDrawsItsOwnFrameIsTheWindowWithoutItsShadowMargin)
{
    // As a client-side decorated window: no frame from the window manager, a transparent margin
    // for its shadow around what the user sees (left 20, right 24, top 10, bottom 30).
    GuiTestWindow csd(QStringLiteral("Own frame"), Qt::magenta, QRect(400, 300, 300, 200));
    csd.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    csd.winId();
    setCardinals(csd.number(), "_GTK_FRAME_EXTENTS", {20, 24, 10, 30});
    GuiTestWindow plain(QStringLiteral("Plain frame"), Qt::cyan, QRect(800, 300, 200, 150));
    ASSERT_TRUE(plain.showAndWait());
    csd.show();
    TRX11WindowSource source(x);
    // Nothing frames it: it is there once it is listed where it was put.
    ASSERT_TRUE(tavrilen::test::waitUntil([&] {
        const auto entry = find(source.onScreenWindows(), csd.number());
        return entry && csd.windowHandle()->isExposed() && csd.clientRect().topLeft() == QPoint(400, 300);
    }));
    const QList<TRWindowEntry> list = source.onScreenWindows();
    const auto own = find(list, csd.number());
    ASSERT_TRUE(own);
    EXPECT_EQ(own->bounds, csd.clientRect().adjusted(20, 10, -24, -30));
    // A window without the property keeps its whole frame.
    const auto other = find(list, plain.number());
    ASSERT_TRUE(other);
    EXPECT_EQ(other->bounds, plain.frameRect());
}

TEST_F(X11WindowSource, ProcessNameOfAPid)
{
    EXPECT_EQ(TRX11WindowSource::processName(getpid()), QFileInfo(QCoreApplication::applicationFilePath()).fileName());
    EXPECT_TRUE(TRX11WindowSource::processName(0).isEmpty());
    EXPECT_TRUE(TRX11WindowSource::processName(-5).isEmpty());
}

TEST_F(X11WindowSource, NothingWithoutADisplay)
{
    TRX11Connection nowhere(QByteArrayLiteral(":4097"));
    TRX11WindowSource source(nowhere);
    EXPECT_TRUE(source.onScreenWindows().isEmpty());
    EXPECT_EQ(source.activeWindow(), 0u);
}

namespace {

// The compositing manager a desktop runs, as a program of its own.
class RunningCompositor {
public:
    bool start()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("xcompmgr")).isEmpty())
            return false;
        m_process.start(QStringLiteral("xcompmgr"), {});
        return m_process.waitForStarted(5000)
               && tavrilen::test::waitUntil(
                   [] { return TRCompositorWatch::compositingManagerRuns(TRX11Connection::shared()); }, 10000);
    }
    ~RunningCompositor()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
        m_process.waitForFinished(5000);
        tavrilen::test::waitUntil(
            [] { return !TRCompositorWatch::compositingManagerRuns(TRX11Connection::shared()); }, 5000);
    }

private:
    QProcess m_process;
};

QColor colourAt(const QImage& image, const QPoint& point)
{
    return image.pixelColor(point).toRgb();
}

TEST_F(X11WindowSource, WithACompositingManagerAWindowsOwnPixelsHoldNothingOfWhatCoversIt)
{
    GuiTestWindow back(QStringLiteral("Covered window"), Qt::red, QRect(200, 200, 300, 200));
    GuiTestWindow front(QStringLiteral("Covering window"), Qt::blue, QRect(350, 150, 300, 300));
    ASSERT_TRUE(back.showAndWait());
    ASSERT_TRUE(front.showAndWait());
    TRX11WindowSource source(x);
    const auto entry = source.window(back.number());
    ASSERT_TRUE(entry.has_value());
    // Without a compositing manager no window keeps pixels of its own.
    EXPECT_FALSE(source.windowPixels(back.number(), entry->bounds).has_value());

    RunningCompositor compositor;
    if (!compositor.start())
        GTEST_SKIP() << "xcompmgr is needed (tools/deps)";
    std::optional<QImage> pixels;
    // The manager redirects the windows as it starts: their pictures fill once they repaint.
    ASSERT_TRUE(tavrilen::test::waitUntil(
        [&] {
            pixels = source.windowPixels(back.number(), entry->bounds);
            return pixels && colourAt(*pixels, back.clientRect().center() - entry->bounds.topLeft()) == QColor(Qt::red);
        },
        10000));
    EXPECT_EQ(pixels->size(), entry->bounds.size());
    // The right half of the client area lies under the other window: still the window's red.
    const QPoint covered = QPoint(back.clientRect().right() - 10, back.clientRect().center().y());
    ASSERT_TRUE(front.frameRect().contains(covered));
    EXPECT_EQ(colourAt(*pixels, covered - entry->bounds.topLeft()), QColor(Qt::red));
    // A window that is not shown has no picture.
    back.hide();
    EXPECT_TRUE(tavrilen::test::waitUntil([&] { return !source.windowPixels(back.number(), entry->bounds); }, 5000));
}

} // namespace
