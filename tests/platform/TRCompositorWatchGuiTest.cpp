#include "platform/TRCompositorWatch.h"
#include "platform/TRX11Connection.h"
#include "support/EventWaits.h"

#include <QObject>

#include <vector>

#include <gtest/gtest.h>
#include <xcb/xcb.h>

namespace {

// Takes the compositing manager's selection on a connection of its own, as a compositing
// manager does when it starts; closing the connection gives it up, as when one ends.
class StandInCompositor {
public:
    StandInCompositor()
    {
        m_x = std::make_unique<TRX11Connection>();
        xcb_connection_t* c = m_x->connection();
        const xcb_window_t window = xcb_generate_id(c);
        xcb_create_window(c, XCB_COPY_FROM_PARENT, window, m_x->root(), -1, -1, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                          XCB_COPY_FROM_PARENT, 0, nullptr);
        xcb_set_selection_owner(c, window, m_x->atom(selectionName().constData()), XCB_CURRENT_TIME);
        xcb_flush(c);
    }
    void quit() { m_x.reset(); }

private:
    static QByteArray selectionName()
    {
        const QByteArray display = qgetenv("DISPLAY");
        const qsizetype dot = display.lastIndexOf('.');
        const qsizetype colon = display.lastIndexOf(':');
        return "_NET_WM_CM_S" + (dot > colon ? display.mid(dot + 1) : QByteArray("0"));
    }
    std::unique_ptr<TRX11Connection> m_x;
};

TEST(CompositorWatch, FollowsACompositingManagerThatComesAndGoes)
{
    TRCompositorWatch watch;
    // The test desktop's window manager does not composite.
    ASSERT_FALSE(watch.isComposited());
    EXPECT_FALSE(TRCompositorWatch::compositingManagerRuns(TRX11Connection::shared()));
    std::vector<bool> changes;
    QObject::connect(&watch, &TRCompositorWatch::compositedChanged, [&](bool composited) { changes.push_back(composited); });

    StandInCompositor compositor;
    ASSERT_TRUE(tavrilen::test::waitUntil([&] { return watch.isComposited(); }, 5000))
        << "a new compositing manager was not noticed";
    ASSERT_EQ(changes.size(), 1);
    EXPECT_TRUE(changes.at(0));
    EXPECT_TRUE(TRCompositorWatch::compositingManagerRuns(TRX11Connection::shared()));

    compositor.quit();
    ASSERT_TRUE(tavrilen::test::waitUntil([&] { return !watch.isComposited(); }, 5000))
        << "the compositing manager's end was not noticed";
    ASSERT_EQ(changes.size(), 2);
    EXPECT_FALSE(changes.at(1));
}

TEST(CompositorWatch, WithoutAnXDisplayItSaysThereIsNoCompositor)
{
    TRCompositorWatch watch(QByteArrayLiteral(":4711"));
    EXPECT_FALSE(watch.isComposited());
}

} // namespace
