// The program's pop-up menu on the desktop: its size from its rows, the pointer selecting rows,
// submenus opening beside their row on either side and staying while the pointer is in them,
// and a row's action run by a click.
#include "ControlHost.h"
#include "Pointer.h"
#include "support/EventWaits.h"
#include "support/GuiTestWindow.h"
#include "widgets/TRContextMenu.h"
#include "widgets/TRContextMenuSeparator.h"
#include "widgets/TRContextMenuSubmenu.h"
#include "widgets/TRContextMenuTextItem.h"
#include "widgets/TRContextMenuView.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace tavrilen::test;

double textWidth(const QString& title)
{
    return QFontMetricsF(QApplication::font()).horizontalAdvance(title);
}

TEST(ContextMenuLayoutTest, SizesItselfToItsRows)
{
    TRContextMenu menu;
    menu.updateSize();
    EXPECT_EQ(menu.size(), QSize(10, 20));

    const QString shortTitle = "Copy";
    const QString longTitle(60, QLatin1Char('W'));
    ASSERT_GT(textWidth(longTitle) + 22, 200);
    const double shortWidth = 22 + textWidth(shortTitle);

    auto* first = menu.addItemWithTitle(shortTitle);
    EXPECT_DOUBLE_EQ(first->itemWidth(), shortWidth);
    EXPECT_DOUBLE_EQ(first->itemHeight(), 24);
    EXPECT_EQ(menu.size(), QSize(int(std::ceil(10 + shortWidth)), 44));

    // A wider row widens the rows before it; a narrower one takes the widest width.
    auto* wide = menu.addItemWithTitle(longTitle, QIcon(), {}, new TRContextMenu);
    EXPECT_DOUBLE_EQ(wide->itemWidth(), 232);
    menu.addSeparator();
    auto* narrow = menu.addItemWithTitle("X");
    const struct {
        TRContextMenuItem* item;
        QRectF frame;
    } rows[] = {{first, QRectF(5, 10, 232, 24)},
                {wide, QRectF(5, 34, 232, 24)},
                {menu.items()[2], QRectF(5, 58, 232, 11)},
                {narrow, QRectF(5, 69, 232, 24)}};
    for (const auto& row : rows)
        EXPECT_EQ(menu.itemFrame(row.item), row.frame) << menu.items().indexOf(row.item);
    EXPECT_EQ(menu.size(), QSize(242, 20 + 24 + 24 + 11 + 24));
    // Rows stack upwards: the first added is the lowest in the window.
    EXPECT_EQ(first->geometry(), QRect(5, menu.height() - 10 - 24, 232, 24));
    EXPECT_EQ(narrow->geometry(), QRect(5, 10, 232, 24));

    // A plain row of a long title is 215 wide.
    TRContextMenu other;
    EXPECT_DOUBLE_EQ(other.addItemWithTitle(longTitle)->itemWidth(), 215);
    EXPECT_EQ(other.width(), 225);

    // Emptied, the window keeps its size until a row is added.
    const QSize before = menu.size();
    menu.removeAllItems();
    EXPECT_TRUE(menu.items().isEmpty());
    EXPECT_EQ(menu.size(), before);
    menu.addItemWithTitle(shortTitle);
    EXPECT_EQ(menu.size(), QSize(int(std::ceil(10 + shortWidth)), 44));
}

TEST(ContextMenuLayoutTest, SubmenuGoesToTheLastRowOfItsTitle)
{
    TRContextMenu menu;
    auto* earlier = menu.addItemWithTitle("Share", QIcon(), {}, nullptr);
    auto* later = menu.addItemWithTitle("Share", QIcon(), {}, nullptr);
    auto* submenu = new TRContextMenu;
    menu.setSubmenu(submenu, "Share");
    EXPECT_EQ(later->submenu(), submenu);
    EXPECT_EQ(earlier->submenu(), nullptr);
    EXPECT_EQ(submenu->submenuItem(), later);
    // No such row: the submenu belongs to none.
    menu.setSubmenu(submenu, "Export");
    EXPECT_EQ(submenu->submenuItem(), nullptr);
}

class ContextMenuTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pointer::moveAway());
        submenu = new TRContextMenu;
        submenu->addItemWithTitle("Dropbox", QIcon(), [this] { ran << "Dropbox"; });
        submenu->addItemWithTitle("Google Drive", QIcon(), [this] { ran << "Google Drive"; });
        // Added bottom to top.
        menu.addItemWithTitle("Save as…", QIcon(), [this] { ran << "Save as"; });
        menu.addSeparator();
        menu.addItemWithTitle("Upload to", QIcon(), {}, submenu);
        menu.addItemWithTitle("Copy", QIcon(), [this] { ran << "Copy"; });
    }

    bool showAt(const QPoint& topLeft)
    {
        menu.move(topLeft);
        menu.show();
        const bool shown = waitUntil([&] { return menu.windowHandle() && menu.windowHandle()->isExposed(); });
        syncToolkitDisplay();
        return shown;
    }

    TRContextMenuItem* row(int index) const { return menu.items()[index]; }
    static QPoint middleOf(const QWidget& widget) { return QPoint(widget.width() / 2, widget.height() / 2); }

    TRContextMenu menu;
    TRContextMenu* submenu = nullptr;
    QStringList ran;
};

TEST_F(ContextMenuTest, PointerSelectsOneRowAtATime)
{
    ASSERT_TRUE(showAt(QPoint(200, 200)));
    TRContextMenuItem* copy = row(3);
    TRContextMenuItem* save = row(0);
    ASSERT_TRUE(pointer::moveTo(*copy, middleOf(*copy)));
    ASSERT_TRUE(waitUntil([&] { return menu.selectedItem() == copy; }));
    EXPECT_TRUE(menu.selected());
    // The selected row is drawn in the selection blue.
    EXPECT_TRUE(waitForScreen(*copy, QPoint(3, 3), QColor(0x42, 0x65, 0xf6)));

    ASSERT_TRUE(pointer::moveTo(*save, middleOf(*save)));
    ASSERT_TRUE(waitUntil([&] { return menu.selectedItem() == save; }));
    EXPECT_FALSE(copy->selected());

    // Leaving the menu drops the selection a moment later.
    ASSERT_TRUE(pointer::moveAway());
    ASSERT_TRUE(waitUntil([&] { return menu.selectedItem() == nullptr; }));
    EXPECT_FALSE(menu.selected());
}

TEST_F(ContextMenuTest, SubmenuOpensBesideItsRowAndStaysWhileThePointerIsInIt)
{
    ASSERT_TRUE(showAt(QPoint(200, 200)));
    auto* upload = static_cast<TRContextMenuSubmenu*>(row(2));
    ASSERT_TRUE(pointer::moveTo(*upload, middleOf(*upload)));
    ASSERT_TRUE(waitUntil([&] { return submenu->isVisible(); }));
    EXPECT_EQ(menu.openSubmenu(), submenu);
    // On the right, overlapping the shadows, its panel's top level with the row's.
    const QPoint rowTopRight = upload->mapToGlobal(QPoint(upload->width(), 0));
    EXPECT_EQ(submenu->pos(), QPoint(rowTopRight.x() - 5, rowTopRight.y() - 5));
    EXPECT_EQ(submenu->menuRounded(), 1);

    // Into the submenu: it stays open, with its row selected, long after the hide delay.
    TRContextMenuItem* drive = submenu->items()[1];
    ASSERT_TRUE(waitUntil([&] { return drive->isVisible(); }));
    ASSERT_TRUE(pointer::moveTo(*upload, QPoint(upload->width() - 8, upload->height() / 2)));
    ASSERT_TRUE(pointer::moveTo(*drive, middleOf(*drive)));
    ASSERT_TRUE(waitUntil([&] { return submenu->selectedItem() == drive; }));
    runEventsFor(TRContextMenu::submenuHideDelayMs + 300);
    EXPECT_TRUE(submenu->isVisible());
    EXPECT_TRUE(upload->selected());

    // Clicking a row of the submenu runs its action.
    ASSERT_TRUE(pointer::run({"click", "1"}));
    ASSERT_TRUE(waitUntil([&] { return ran == QStringList({"Google Drive"}); }));

    // Another row of the parent hides the submenu.
    TRContextMenuItem* copy = row(3);
    ASSERT_TRUE(pointer::moveTo(*copy, middleOf(*copy)));
    ASSERT_TRUE(waitUntil([&] { return !submenu->isVisible(); }));
    EXPECT_EQ(menu.openSubmenu(), nullptr);
    EXPECT_FALSE(upload->selected());

    // Back on the row it opens again; leaving the row for nothing hides it after the delay.
    ASSERT_TRUE(pointer::moveTo(*upload, QPoint(20, upload->height() / 2)));
    ASSERT_TRUE(waitUntil([&] { return submenu->isVisible(); }));
    ASSERT_TRUE(pointer::moveTo(menu.mapToGlobal(QPoint(-40, 0))));
    ASSERT_TRUE(waitUntil([&] { return !submenu->isVisible(); }, 3000));

    // Hiding the menu hides an open submenu first.
    ASSERT_TRUE(pointer::moveTo(*upload, QPoint(20, upload->height() / 2)));
    ASSERT_TRUE(waitUntil([&] { return submenu->isVisible(); }));
    menu.orderOut();
    EXPECT_FALSE(submenu->isVisible());
}

TEST_F(ContextMenuTest, SubmenuOpensOnTheLeftNearTheScreensRightEdge)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    ASSERT_TRUE(showAt(QPoint(screen.right() + 1 - menu.width() - 20, 300)));
    auto* upload = row(2);
    ASSERT_TRUE(pointer::moveTo(*upload, middleOf(*upload)));
    ASSERT_TRUE(waitUntil([&] { return submenu->isVisible(); }));
    EXPECT_EQ(submenu->menuRounded(), 2);
    // Its right edge overlaps this menu's left shadow.
    EXPECT_EQ(submenu->x() + submenu->width(), menu.x() + 10);
    ASSERT_TRUE(pointer::moveAway());
}

TEST_F(ContextMenuTest, ClickRunsTheRowsActionOnly)
{
    ASSERT_TRUE(showAt(QPoint(200, 200)));
    const struct {
        int row;
        QStringList ranAfter;
    } cases[] = {{1, {}}, {2, {}}, {3, {"Copy"}}, {0, {"Copy", "Save as"}}};
    for (const auto& c : cases) {
        TRContextMenuItem* item = row(c.row);
        ASSERT_TRUE(pointer::click(*item, middleOf(*item)));
        ASSERT_TRUE(waitUntil([&] { return menu.selectedItem() == item || c.row == 1; }));
        runEventsFor(100);
        EXPECT_EQ(ran, c.ranAfter) << c.row;
    }
}

TEST_F(ContextMenuTest, KeepsAPictureOfAnOpenSubmenu)
{
    ASSERT_TRUE(showAt(QPoint(300, 300)));
    auto* upload = row(2);
    ASSERT_TRUE(pointer::moveTo(*upload, middleOf(*upload)));
    ASSERT_TRUE(waitUntil([&] { return submenu->isVisible() && submenu->windowHandle()->isExposed(); }));
    runEventsFor(100);
    syncToolkitDisplay();
    const QRect both = menu.geometry().united(submenu->geometry()).adjusted(-10, -10, 10, 10);
    const QImage shot
        = QGuiApplication::primaryScreen()->grabWindow(0, both.x(), both.y(), both.width(), both.height()).toImage();
    // The open row in the selection blue, the submenu's rows in the light plate.
    EXPECT_EQ(shot.pixelColor(upload->mapToGlobal(QPoint(3, 3)) - both.topLeft()).rgb(),
              QColor(0x42, 0x65, 0xf6).rgb());
    TRContextMenuItem* dropbox = submenu->items()[0];
    EXPECT_EQ(shot.pixelColor(dropbox->mapToGlobal(QPoint(3, 3)) - both.topLeft()).rgb(),
              QColor(0xf8, 0xf8, 0xf8).rgb());
    shot.save(QStringLiteral(TAVRILEN_TEST_ARTIFACTS) + "/context-menu-with-submenu.png");
}

} // namespace
