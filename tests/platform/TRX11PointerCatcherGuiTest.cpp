#include "platform/TRX11Connection.h"
#include "platform/TRX11PointerCatcher.h"
#include "support/EventWaits.h"

#include <QList>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QWidget>
#include <QWindow>

#include <memory>

#include <gtest/gtest.h>
#include <xcb/xcb.h>

namespace {

using tavrilen::test::waitUntil;

// Another program's ordinary window, managed by the desktop's window manager.
class OtherProgramsWindow : public QWidget {
public:
    explicit OtherProgramsWindow(const QRect& frame)
    {
        setWindowFlag(Qt::FramelessWindowHint);
        setStyleSheet(QStringLiteral("background: white"));
        setGeometry(frame);
        show();
    }
    bool isViewable() const { return windowHandle() && windowHandle()->isExposed(); }
    QString id() const { return QString::number(winId()); }
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

bool runXdotool(const QStringList& arguments)
{
    return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
}

// The name of the window on top of the screen's stack.
QByteArray topWindowName()
{
    TRX11Connection x;
    xcb_connection_t* c = x.connection();
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, x.root()), nullptr);
    if (!tree)
        return {};
    const int count = xcb_query_tree_children_length(tree);
    const xcb_window_t top = count ? xcb_query_tree_children(tree)[count - 1] : 0;
    free(tree);
    xcb_get_property_reply_t* name = xcb_get_property_reply(
        c, xcb_get_property(c, 0, top, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 0, 64), nullptr);
    QByteArray value;
    if (name)
        value = QByteArray(static_cast<const char*>(xcb_get_property_value(name)), xcb_get_property_value_length(name));
    free(name);
    return value;
}

struct Counted {
    QList<QPoint> presses;
    QList<QPoint> releases;
};

void count(TRX11PointerCatcher& catcher, Counted& counted)
{
    QObject::connect(&catcher, &TRX11PointerCatcher::pressed, [&](const QPoint& at) { counted.presses << at; });
    QObject::connect(&catcher, &TRX11PointerCatcher::released, [&](const QPoint& at) { counted.releases << at; });
}

// A window the desktop maps or raises over the area after the catcher was made (the window manager
// raising a window the pointer entered or clicked) must not take the presses meant for the area.
TEST(X11PointerCatcher, AWindowMappedOrRaisedOverTheAreaLaterDoesNotTakeItsPresses)
{
    const QRect area(300, 300, 400, 300);
    for (const bool raisedLater : {false, true}) {
        SCOPED_TRACE(raisedLater ? "raised later" : "mapped later");
        // A point of its own each time: xdotool's --sync waits for a move that must happen.
        const QPoint inside = area.center() + QPoint(raisedLater ? 40 : 0, 0);
        std::unique_ptr<OtherProgramsWindow> other;
        if (raisedLater) {
            other = std::make_unique<OtherProgramsWindow>(area.adjusted(-20, -20, 20, 20));
            ASSERT_TRUE(waitUntil([&] { return other->isViewable(); }));
        }
        TRX11PointerCatcher catcher(area);
        ASSERT_TRUE(catcher.isOpen()) << catcher.error().toStdString();
        Counted counted;
        count(catcher, counted);
        if (raisedLater)
            ASSERT_TRUE(runXdotool({"windowraise", other->id()}));
        else
            other = std::make_unique<OtherProgramsWindow>(area.adjusted(-20, -20, 20, 20));
        ASSERT_TRUE(waitUntil([&] { return other->isViewable(); }));
        ASSERT_TRUE(waitUntil([] { return topWindowName() == "Drawing area"; }, 5000))
            << "the top of the stack is " << topWindowName().constData();

        ASSERT_TRUE(runXdotool({"mousemove", "--sync", QString::number(inside.x()), QString::number(inside.y()), "click",
                             "1"}));
        ASSERT_TRUE(waitUntil([&] { return counted.releases.size() == 1; }, 5000))
            << "the press went to the other window (" << other->presses << " presses there)";
        EXPECT_EQ(counted.presses, QList<QPoint>{inside});
        EXPECT_EQ(other->presses, 0);
    }
}

// Outside the area, and on its holes, presses reach the windows below as always.
TEST(X11PointerCatcher, PressesOutsideTheAreaAndOnItsHolesReachTheWindowBelow)
{
    const QRect area(300, 300, 400, 300);
    const QRect hole(600, 500, 80, 80);
    OtherProgramsWindow below(area.adjusted(-100, -100, 100, 100));
    ASSERT_TRUE(waitUntil([&] { return below.isViewable(); }));
    TRX11PointerCatcher catcher(area, {hole});
    ASSERT_TRUE(catcher.isOpen()) << catcher.error().toStdString();
    Counted counted;
    count(catcher, counted);
    for (const QPoint& at : {QPoint(250, 250), hole.center()}) {
        const int before = below.presses;
        ASSERT_TRUE(runXdotool({"mousemove", "--sync", QString::number(at.x()), QString::number(at.y()), "click", "1"}));
        EXPECT_TRUE(waitUntil([&] { return below.presses == before + 1; }, 5000)) << at.x() << "," << at.y();
    }
    EXPECT_TRUE(counted.presses.isEmpty());
}

} // namespace
