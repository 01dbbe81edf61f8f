// The title field, the file-type selector, the tooltip window and the frozen scroll view, driven
// by the desktop's real pointer and keyboard.
#include "ControlHost.h"
#include "Pointer.h"
#include "foundation/TRNotificationCenter.h"
#include "support/EventWaits.h"
#include "widgets/TRControlArt.h"
#include "widgets/TRFiletypeSelector.h"
#include "widgets/TRIMageEditorTooltipView.h"
#include "widgets/TRImageEditorTooltip.h"
#include "widgets/TRScrollView.h"
#include "widgets/TRWindowTitleField.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace {

using namespace tavrilen::test;

// Each case sets a widget up, acts on it through real input or direct calls, and checks its state
// or its pixels. Input comes back through the event loop, so the steps after it wait for a
// condition before the next one is sent. The fixture holds the host window and the notification
// center, and widgets made with new take the host as parent, which frees them. SetUp moves the
// pointer away first, so that no hover carries over from an earlier case. The tooltip cases place
// their own window and use no fixture.
class SmallControlsTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(pointer::moveAway()); }

    ControlHost host;
    TRNotificationCenter notifications;
};

// Adds each test result as 0 or 1 over the whole picture, so a picture without pixels gives 0.
int countPixels(const QImage& picture, const std::function<bool(const QColor&)>& test)
{
    int count = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            count += test(picture.pixelColor(x, y));
    return count;
}

TEST_F(SmallControlsTest, TitleFieldEditsTheTitle)
{
    auto* before = new QLineEdit(&host);
    before->setGeometry(10, 10, 100, 24);
    auto* field = new TRWindowTitleField(&notifications, &host);
    field->setGeometry(10, 50, 200, 27);
    field->setText("Screenshot 1");
    QStringList heard;
    notifications.addObserver(TRWindowTitleField::cancelAllSelectionsInEditor, &host,
                              [&](const QString& name, const QObject*, const QVariantMap&) { heard << name; });
    ASSERT_TRUE(host.showAndWait());
    // Drawn over the name field's picture.
    const QColor fill = TRControlArt::image("fldName_center", QSizeF(1, 27), 1).pixelColor(0, 3);
    EXPECT_TRUE(waitForScreen(*field, QPoint(10, 3), fill));

    // Tabbing in does not select the title; the rename command selects all of it.
    before->setFocus();
    // Tab moves on from the widget that has the focus, so the key must wait until the line edit
    // really has it. The title field was created next and so follows it in the tab order.
    ASSERT_TRUE(waitUntil([&] { return before->hasFocus(); }));
    EXPECT_FALSE(field->isEditing());
    ASSERT_TRUE(pointer::run({"key", "Tab"}));
    ASSERT_TRUE(waitUntil([&] { return field->hasFocus(); }));
    EXPECT_TRUE(field->isEditing());
    EXPECT_EQ(field->selectedText(), QString());
    // Comparing the whole list also proves that entering the field posted the notice just once.
    EXPECT_EQ(heard, QStringList({"cancel all selections in editor"}));
    field->selectTextManually();
    EXPECT_EQ(field->selectedText(), "Screenshot 1");

    // Typing replaces the selection; Return ends the editing.
    ASSERT_TRUE(pointer::run({"type", "Sunset"}));
    // Waits for the complete word, so that Return is not sent while letters are still on their
    // way.
    ASSERT_TRUE(waitUntil([&] { return field->text() == "Sunset"; }));
    EXPECT_TRUE(field->isEditing());
    ASSERT_TRUE(pointer::run({"key", "Return"}));
    ASSERT_TRUE(waitUntil([&] { return !field->isEditing(); }));

    // A click into the field edits again, at the pointer, with nothing selected.
    before->setFocus();
    // The focus must be gone before the click, so that the click itself is what starts the
    // editing.
    ASSERT_TRUE(waitUntil([&] { return !field->hasFocus(); }));
    ASSERT_TRUE(pointer::click(*field, QPoint(field->width() / 2, field->height() / 2)));
    ASSERT_TRUE(waitUntil([&] { return field->isEditing(); }));
    EXPECT_EQ(field->selectedText(), QString());
    // Tab made the first notice and this click the second; selecting, typing and Return added
    // none.
    EXPECT_EQ(heard.size(), 2);
    // Leaving the field ends the editing too.
    before->setFocus();
    ASSERT_TRUE(waitUntil([&] { return !field->isEditing(); }));
}

TEST_F(SmallControlsTest, FiletypeSelectorShowsTheChosenTypeWhiteWhileHovered)
{
    auto* selector = new TRFiletypeSelector(&host);
    selector->setGeometry(40, 40, 40, 27);
    selector->addItems({"jpg", "png", "Ⓐ"});
    // Starts at "png", index 1, which leaves one item above it for the Up key later.
    selector->setCurrentIndex(1);
    QList<int> chosen;
    // Qt emits activated for a choice by the user and not for setCurrentIndex, so the list holds
    // only what the popup delivers.
    QObject::connect(selector, &QComboBox::activated, [&](int index) { chosen << index; });
    ASSERT_TRUE(host.showAndWait());
    EXPECT_EQ(selector->shownText(), ".png");
    const auto white = [](const QColor& c) { return c.red() > 240 && c.green() > 240 && c.blue() > 240; };
    // The grey must match exactly, so blended edge pixels of the text do not count, while white
    // accepts anything above 240 in each channel.
    const auto grey = [](const QColor& c) { return c == QColor(0x97, 0xab, 0xb4); };
    EXPECT_EQ(countPixels(selector->grab().toImage(), white), 0);
    EXPECT_GT(countPixels(selector->grab().toImage(), grey), 0);

    ASSERT_TRUE(pointer::moveTo(*selector, QPoint(20, 13)));
    ASSERT_TRUE(waitUntil([&] { return selector->isMouseIn(); }));
    // Both colours are tested in both states: grey without white at rest, white without grey under
    // the pointer.
    EXPECT_GT(countPixels(selector->grab().toImage(), white), 0);
    EXPECT_EQ(countPixels(selector->grab().toImage(), grey), 0);

    // A click opens the list; a choice is sent.
    ASSERT_TRUE(pointer::run({"click", "1"}));
    // The keys go to the open list, so it must be visible before they are sent.
    ASSERT_TRUE(waitUntil([&] { return selector->view()->isVisible(); }));
    // The user picks "jpg", the item above the current one.
    ASSERT_TRUE(pointer::run({"key", "Up", "Return"}));
    ASSERT_TRUE(waitUntil([&] { return chosen == QList<int>({0}); }));
    EXPECT_EQ(selector->shownText(), ".jpg");
}

// The type decides which corner of the tooltip lies at the point. For a size of 60 by 24, type 0
// puts the top left at (500, 376), type 1 at (500, 400), type 2 at (443, 400) and type 3 at (443,
// 376); the types that open to the left are shifted 3 to the right.
TEST(TooltipTest, TypePlacesTheCornerAtThePoint)
{
    TRImageEditorTooltip tooltip;
    const QPoint at(500, 400);
    tooltip.display(0, at, "Arrow", "");
    // The expected corners are computed from this size, so the loop also checks that the same text
    // keeps it.
    const QSize size = tooltip.size();
    const struct {
        int type;
        QPoint topLeft;
    } cases[] = {{0, QPoint(500, 400 - size.height())},
                 {1, QPoint(500, 400)},
                 {2, QPoint(500 - size.width() + 3, 400)},
                 {3, QPoint(500 - size.width() + 3, 400 - size.height())}};
    for (const auto& c : cases) {
        tooltip.display(c.type, at, "Arrow", "");
        EXPECT_EQ(tooltip.pos(), c.topLeft) << c.type;
        EXPECT_EQ(tooltip.size(), size);
    }
}

TEST(TooltipTest, SizeFollowsTheTextsWithinLimits)
{
    TRIMageEditorTooltipView view;
    // The first two cases give a range because text size depends on the font. The last has equal
    // bounds: its oversized texts must end at exactly 400 by 120.
    const struct {
        QString title, description;
        QSizeF least, most;
    } cases[] = {{"A", "", QSizeF(30, 20), QSizeF(30, 30)},
                 {"Arrow", "Draw an arrow", QSizeF(30, 20), QSizeF(200, 60)},
                 {QString(200, 'W'), QString(20, '\n'), QSizeF(400, 120), QSizeF(400, 120)}};
    for (const auto& c : cases) {
        const QSizeF size = view.updateWithTitle(c.title, c.description);
        EXPECT_GE(size.width(), c.least.width()) << c.title.left(10).toStdString();
        EXPECT_GE(size.height(), c.least.height()) << c.title.left(10).toStdString();
        EXPECT_LE(size.width(), c.most.width()) << c.title.left(10).toStdString();
        EXPECT_LE(size.height(), c.most.height()) << c.title.left(10).toStdString();
    }
    // A description adds its height and 3 points of space.
    const QSizeF titleOnly = view.updateWithTitle("Arrow", "");
    const qreal titleHeight = view.titleHeight();
    const QSizeF both = view.updateWithTitle("Arrow", "Draw an arrow");
    // With a title height of 14 and a description height of 12 this expects 14 + 12 + 8 + 3 = 37.
    // The sum holds only below the height limit of 120.
    EXPECT_DOUBLE_EQ(both.height(), titleHeight + view.descrHeight() + 8 + 3);
    EXPECT_GT(both.height(), titleOnly.height());
}

TEST(TooltipTest, DrawsTheTitleAboveTheDescription)
{
    TRImageEditorTooltip tooltip;
    tooltip.display(1, QPoint(300, 300), "Arrow", "Draws an arrow");
    tooltip.show();
    // The native window handle does not exist before the window is created, hence the null test
    // ahead of isExposed.
    ASSERT_TRUE(waitUntil([&] { return tooltip.windowHandle() && tooltip.windowHandle()->isExposed(); }));
    const QImage picture = tooltip.view()->grab().toImage();
    // Integer division: a height of 45 gives 22, so the lower half covers rows 22 to 43 and leaves
    // out the last one.
    const int middle = picture.height() / 2;
    const auto white = [](const QColor& c) { return c.red() > 230 && c.green() > 230 && c.blue() > 230; };
    const auto grey = [](const QColor& c) { return c.red() > 130 && c.red() < 170 && c.red() == c.blue(); };
    EXPECT_GT(countPixels(picture.copy(0, 0, picture.width(), middle), white), 0);
    // No white below the middle means the title stays wholly in the upper half; the grey
    // description is looked for there instead.
    EXPECT_EQ(countPixels(picture.copy(0, middle, picture.width(), middle), white), 0);
    EXPECT_GT(countPixels(picture.copy(0, middle, picture.width(), middle), grey), 0);
    // The dark panel with rounded corners.
    EXPECT_EQ(picture.pixelColor(picture.width() / 2, 1).alpha(), 215);
    // Rounding cuts the corner pixel, so it must be more transparent than the panel's 215.
    EXPECT_LT(picture.pixelColor(0, 0).alpha(), 215);
}

TEST_F(SmallControlsTest, FrozenScrollViewIgnoresTheWheel)
{
    auto* scroll = new TRScrollView(&host);
    scroll->setGeometry(10, 10, 200, 120);
    auto* tall = new QWidget;
    // Larger than the 200 by 120 view in both directions, so both scroll bars are due once
    // scrolling is allowed.
    tall->setMinimumSize(400, 1000);
    scroll->setWidget(tall);
    ASSERT_TRUE(host.showAndWait());
    const auto wheelDown = [&] { return pointer::moveTo(*scroll, QPoint(100, 60)) && pointer::run({"click", "5"}); };

    scroll->setIsScrollingDisabled(true);
    EXPECT_TRUE(scroll->isScrollingDisabled());
    ASSERT_TRUE(wheelDown());
    // Nothing is expected to happen, so there is no condition to wait for; events run for a fixed
    // time instead.
    runEventsFor(200);
    EXPECT_EQ(scroll->verticalScrollBar()->value(), 0);
    EXPECT_FALSE(scroll->verticalScrollBar()->isVisible());
    EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible());

    scroll->setIsScrollingDisabled(false);
    ASSERT_TRUE(waitUntil([&] { return scroll->verticalScrollBar()->isVisible(); }));
    EXPECT_TRUE(scroll->horizontalScrollBar()->isVisible());
    // The same wheel step now scrolls, which shows that the frozen view ignored an event that does
    // reach it.
    ASSERT_TRUE(wheelDown());
    ASSERT_TRUE(waitUntil([&] { return scroll->verticalScrollBar()->value() > 0; }));
}

} // namespace
