#include "foundation/TRAnalytics.h"
#include "foundation/TRStrings.h"
#include "shell/TRTagTooltipView.h"
#include "shell/TRTagTooltipWindow.h"
#include "support/ManualScheduler.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMouseEvent>

#include <optional>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

TEST(TagTooltip, SizedByItsTextAndPlacedUnderTheTrayIcon)
{
    tavrilen::test::ManualScheduler scheduler;
    TRTagTooltipWindow tooltip(scheduler);
    tooltip.setText("");
    EXPECT_EQ(tooltip.view()->requiredSize(), QSize(40, 29));
    tooltip.setText("Image saved");
    const int textWidth = QFontMetrics(TRTagTooltipView::textFont()).horizontalAdvance("Image saved");
    EXPECT_EQ(tooltip.view()->requiredSize(), QSize(24 + textWidth, 29));

    tooltip.setStatusItem([] { return QRect(1800, 0, 24, 24); });
    tooltip.show();
    EXPECT_TRUE(tooltip.isVisible());
    const QRect frame = tooltip.geometry();
    EXPECT_EQ(frame.top(), 24);
    EXPECT_EQ(frame.left() + frame.width() / 2, 1812);
    EXPECT_FALSE(QApplication::activeWindow() == &tooltip); // never takes the focus
}

TEST(TagTooltip, WithoutTrayGeometryItSitsInTheTopRightCorner)
{
    const QRect screen(0, 0, 1920, 1080);
    const QRect placed = TRTagTooltipWindow::placement(QRect(), QSize(100, 29), screen);
    EXPECT_EQ(placed.right(), screen.right());
    EXPECT_EQ(placed.top(), 0);
}

TEST(TagTooltip, HidesSixSecondsAfterTheLastShow)
{
    tavrilen::test::ManualScheduler scheduler;
    TRTagTooltipWindow tooltip(scheduler);
    tooltip.setText("Drop here");
    tooltip.show();
    scheduler.advance(4s);
    tooltip.show();
    scheduler.advance(5s); // 9 s after the first show, 5 after the second
    EXPECT_TRUE(tooltip.isVisible());
    scheduler.advance(1s);
    EXPECT_FALSE(tooltip.isVisible());

    tooltip.showAD();
    EXPECT_FALSE(tooltip.isVisible());
    scheduler.advance(300ms);
    EXPECT_TRUE(tooltip.isVisible());
}

TEST(TagTooltip, AClickRunsTheActionAndHides)
{
    tavrilen::test::ManualScheduler scheduler;
    TRTagTooltipWindow tooltip(scheduler);
    tooltip.setText("Image saved");
    int ran = 0;
    tooltip.setAction([&] { ++ran; });
    tooltip.show();
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(10, 15), QPointF(10, 15), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(tooltip.view(), &release);
    EXPECT_EQ(ran, 1);
    EXPECT_FALSE(tooltip.isVisible());
    EXPECT_EQ(scheduler.pendingCount(), 0u);

    tooltip.setAction({});
    tooltip.show();
    QApplication::sendEvent(tooltip.view(), &release);
    EXPECT_FALSE(tooltip.isVisible());
}

TEST(TagTooltip, OverAnIconInABottomPanelAndNeverPastTheScreensEdge)
{
    const QRect screen(0, 0, 1920, 1080);
    const QSize size(100, 29);
    struct Case {
        const char* where;
        QRect icon;
        QRect expected;
    };
    const Case cases[] = {
        {"top panel", QRect(1800, 0, 24, 24), QRect(1762, 24, 100, 29)},
        {"bottom panel", QRect(1812, 1056, 23, 23), QRect(1773, 1027, 100, 29)},
        {"bottom right corner", QRect(1900, 1056, 20, 23), QRect(1820, 1027, 100, 29)},
        {"top left corner", QRect(0, 0, 20, 20), QRect(0, 20, 100, 29)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        EXPECT_EQ(TRTagTooltipWindow::placement(c.icon, size, screen), c.expected);
    }
    // On a second screen to the right.
    EXPECT_EQ(TRTagTooltipWindow::placement(QRect(3830, 1056, 20, 23), size, QRect(1920, 0, 1920, 1080)),
              QRect(3740, 1027, 100, 29));
}

TEST(TagTooltip, ASavedTooltipShowsItsFileOnAClickAndCountsTheClickOfItsSource)
{
    struct Case {
        QString key;
        std::optional<int> source;
        QStringList counted;
    };
    const Case cases[] = {
        {"Image saved", 1, {"yarlik/click/save image"}},
        {"Movie saved", 2, {"yarlik/click/save movie"}},
        {"File saved", 0, {"yarlik/click/save image default"}},
        // The save panel's tooltip counts nothing.
        {"Image saved", std::nullopt, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key.toStdString());
        tavrilen::test::ManualScheduler scheduler;
        TRTagTooltipWindow tooltip(scheduler);
        QStringList events;
        const TRAnalytics usage([&](const QString& category, const QString& action, const QString& label) {
            events << category + "/" + action + "/" + label;
        });
        QStringList revealed;
        tooltip.showSaved(c.key, "/home/user/Pictures/shot.png", [&](const QString& path) { revealed << path; },
                          &usage, c.source);
        EXPECT_EQ(tooltip.text(), TRStrings::text("TagTooltip", c.key));
        EXPECT_FALSE(tooltip.isVisible());
        scheduler.advance(300ms);
        ASSERT_TRUE(tooltip.isVisible());
        EXPECT_TRUE(revealed.isEmpty());

        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(10, 15), QPointF(10, 15), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(tooltip.view(), &release);
        EXPECT_EQ(revealed, QStringList({"/home/user/Pictures/shot.png"}));
        EXPECT_EQ(events, c.counted);
        EXPECT_FALSE(tooltip.isVisible());
    }
}

TEST(TagTooltip, AMessageHasNothingToClick)
{
    tavrilen::test::ManualScheduler scheduler;
    TRTagTooltipWindow tooltip(scheduler);
    tooltip.showSaved("Image saved", "/tmp/a.png", [](const QString&) {});
    tooltip.showMessage("Logged in");
    EXPECT_EQ(tooltip.text(), "Logged in");
    EXPECT_FALSE(tooltip.action());
    scheduler.advance(300ms);
    EXPECT_TRUE(tooltip.isVisible());
}
