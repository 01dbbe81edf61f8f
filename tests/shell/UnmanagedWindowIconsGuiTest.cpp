// The windows the program shows from the start that no window manager sees (the tag tooltip and
// the drop zone's edge strip) ask nothing of the application's icon and carry none; a window
// with a title does both.
#include "foundation/ui/TRUnmanagedWindowIcon.h"
#include "platform/TRX11DragWatch.h"
#include "shell/TRDropAreaWindow.h"
#include "shell/TRDropZoneEdge.h"
#include "shell/TRTagTooltipWindow.h"
#include "support/EventWaits.h"
#include "support/GuiDisplayDrag.h"
#include "support/GuiShellParts.h"
#include "support/ManualScheduler.h"

#include <QApplication>
#include <QIconEngine>
#include <QPixmap>
#include <QProcess>
#include <QTemporaryDir>
#include <QWindow>

#include <gtest/gtest.h>

namespace unmanaged_window_icons_test {

// An application icon that counts what is asked of it.
class CountingIconEngine : public QIconEngine {
public:
    explicit CountingIconEngine(int& asked)
        : m_asked(asked)
    {
    }
    void paint(QPainter*, const QRect&, QIcon::Mode, QIcon::State) override { ++m_asked; }
    QPixmap pixmap(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        ++m_asked;
        QPixmap pixmap(size);
        pixmap.fill(Qt::red);
        return pixmap;
    }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        ++m_asked;
        return {};
    }
    QIconEngine* clone() const override { return new CountingIconEngine(m_asked); }

private:
    int& m_asked;
};

// The window's icon as the window manager reads it (xprop prints "not found." without one). The
// X window is its QWindow's: a tooltip's widget may still name the one Qt made first.
QString netWmIcon(const QWidget& window)
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window.windowHandle()->winId()),
                                          QStringLiteral("_NET_WM_ICON")});
    xprop.setProcessChannelMode(QProcess::MergedChannels);
    xprop.waitForFinished(10000);
    return QString::fromUtf8(xprop.readAll()).left(80);
}

class UnmanagedWindowIconsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_applicationIcon = QApplication::windowIcon();
        QApplication::setWindowIcon(QIcon(new CountingIconEngine(asked)));
    }
    void TearDown() override { QApplication::setWindowIcon(m_applicationIcon); }

    static bool shown(QWidget& window)
    {
        return tavrilen::test::waitUntil([&] { return window.windowHandle() && window.windowHandle()->isExposed(); },
                                         10000);
    }

    int asked = 0;

private:
    QIcon m_applicationIcon;
};

TEST_F(UnmanagedWindowIconsTest, TheTagTooltipAndTheDropZoneEdgeAskNoIconAndCarryNone)
{
    tavrilen::test::ManualScheduler clock;
    tavrilen::test::ShellParts parts{clock};
    QTemporaryDir tmp;
    // The strip at the screen's edge is there while a drag runs.
    TRX11DragWatch drags;
    TRDropAreaWindow zone{{nullptr, {*parts.settings, *parts.titles, [&tmp] { return tmp.path(); }, {}}, nullptr, &drags}};
    zone.setStatusItemView(nullptr);
    tavrilen::test::DisplayDrag drag;
    ASSERT_TRUE(drag.begin());
    TRTagTooltipWindow tooltip(clock);
    tooltip.setText(QStringLiteral("Drop here"));
    tooltip.show();
    for (QWidget* window : {static_cast<QWidget*>(zone.edge()), static_cast<QWidget*>(&tooltip)}) {
        SCOPED_TRACE(window->metaObject()->className());
        ASSERT_TRUE(shown(*window));
        EXPECT_TRUE(netWmIcon(*window).contains(QStringLiteral("not found"))) << netWmIcon(*window).toStdString();
    }
    EXPECT_EQ(asked, 0);
}

TEST_F(UnmanagedWindowIconsTest, AWindowWithATitleCarriesTheApplicationsIcon)
{
    QWidget titled;
    titled.setWindowTitle(QStringLiteral("Titled"));
    titled.resize(120, 80);
    titled.show();
    ASSERT_TRUE(shown(titled));
    EXPECT_GT(asked, 0);
    EXPECT_TRUE(netWmIcon(titled).contains(QStringLiteral("Icon ("))) << netWmIcon(titled).toStdString();
}

TEST_F(UnmanagedWindowIconsTest, AnOverrideRedirectWindowGivenTheIconStaysWithoutOne)
{
    // Shown, hidden and shown again elsewhere: still no icon asked.
    QWidget bubble(nullptr, Qt::ToolTip | Qt::FramelessWindowHint);
    TRUnmanagedWindowIcon::apply(bubble);
    bubble.resize(60, 20);
    bubble.show();
    ASSERT_TRUE(shown(bubble));
    bubble.hide();
    bubble.setGeometry(10, 10, 90, 30);
    bubble.show();
    ASSERT_TRUE(shown(bubble));
    EXPECT_TRUE(netWmIcon(bubble).contains(QStringLiteral("not found"))) << netWmIcon(bubble).toStdString();
    EXPECT_EQ(asked, 0);
}

} // namespace unmanaged_window_icons_test
