// The width slider under the desktop's real pointer: presses beside and on the track, a drag
// across all of it, the steps of the editor menu's width items, and the knob the user sees.
#include "ControlHost.h"
#include "Pointer.h"
#include "foundation/TRNotificationCenter.h"
#include "support/EventWaits.h"
#include "widgets/TRWidthSlider.h"

#include <QSet>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

using namespace tavrilen::test;

class WidthSliderTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pointer::moveAway());
        slider = new TRWidthSlider(nullptr, &host);
        slider->setRange(1, 12);
        slider->setValue(5);
        slider->setGeometry(47, 5, 114, 27);
        QObject::connect(slider, &TRWidthSlider::activated, [this] { sent << slider->value(); });
    }

    ControlHost host;
    TRWidthSlider* slider = nullptr;
    QList<int> sent;
};

TEST_F(WidthSliderTest, PressSetsTheValueOfItsPlace)
{
    ASSERT_TRUE(host.showAndWait());
    const struct {
        int x;
        int value;
        bool drags;
    } cases[] = {{13, 1, false}, {14, 1, true},  {18, 2, true},   {50, 7, true},
                 {79, 11, true}, {86, 12, true}, {87, 12, false}, {5, 1, false}};
    for (const auto& c : cases) {
        slider->setValue(5);
        sent.clear();
        ASSERT_TRUE(pointer::moveTo(*slider, QPoint(c.x, 13)));
        ASSERT_TRUE(pointer::down());
        ASSERT_TRUE(waitUntil([&] { return sent.size() == 1; })) << c.x;
        EXPECT_EQ(sent.first(), c.value) << c.x;
        EXPECT_EQ(slider->isDragStarted(), c.drags) << c.x;
        ASSERT_TRUE(pointer::up());
        ASSERT_TRUE(waitUntil([&] { return !slider->isDragStarted(); }));
    }
}

TEST_F(WidthSliderTest, DragAcrossTheTrackPassesEveryWidth)
{
    ASSERT_TRUE(host.showAndWait());
    ASSERT_TRUE(pointer::moveTo(*slider, QPoint(14, 13)));
    ASSERT_TRUE(pointer::down());
    ASSERT_TRUE(waitUntil([&] { return sent.size() == 1; }));
    // Past the track's end the drag goes on (no range test while dragging): the slider holds 12.
    for (int x = 16; x <= 100; x += 2) {
        ASSERT_TRUE(pointer::moveTo(*slider, QPoint(x, 13)));
        ASSERT_TRUE(waitUntil([&] { return sent.size() == (x - 14) / 2 + 1; })) << x;
    }
    ASSERT_TRUE(pointer::up());
    ASSERT_TRUE(waitUntil([&] { return !slider->isDragStarted(); }));
    QList<int> seen;
    for (int value : sent)
        if (seen.isEmpty() || seen.last() != value)
            seen << value;
    // Every width in turn, 11 included, each once.
    EXPECT_EQ(seen, QList<int>({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    // Back to the left end, the drag having ended: a move changes nothing.
    const int before = sent.size();
    ASSERT_TRUE(pointer::moveTo(*slider, QPoint(20, 13)));
    runEventsFor(100);
    EXPECT_EQ(sent.size(), before);
    EXPECT_EQ(slider->value(), 12);
}

TEST_F(WidthSliderTest, KnobShowsTheValue)
{
    ASSERT_TRUE(host.showAndWait());
    // The knob's blue ring sits at x 14 for the minimum and at x 86 for the maximum.
    const QColor knob(0x42, 0x65, 0xf6);
    const QPoint ringAtMinimum(14 - 6, 13), ringAtMaximum(86 - 6, 13);
    slider->setValue(1);
    EXPECT_TRUE(waitForScreen(*slider, ringAtMinimum, knob));
    EXPECT_NE(onScreen(*slider, ringAtMaximum).rgb(), knob.rgb());
    slider->setValue(12);
    EXPECT_TRUE(waitForScreen(*slider, ringAtMaximum, knob));
    EXPECT_NE(onScreen(*slider, ringAtMinimum).rgb(), knob.rgb());
}

TEST_F(WidthSliderTest, WheelLeavesTheWidthAlone)
{
    ASSERT_TRUE(host.showAndWait());
    ASSERT_TRUE(pointer::moveTo(*slider, QPoint(50, 13)));
    ASSERT_TRUE(pointer::run({"click", "4", "click", "5", "click", "5"}));
    runEventsFor(200);
    EXPECT_EQ(slider->value(), 5);
    EXPECT_TRUE(sent.isEmpty());
}

// Every value of the range has a place on the track, and the pointer over the knob's centre
// picks the value the knob shows.
TEST(WidthSliderStepsTest, EveryValueIsReachableWhereItsKnobIsDrawn)
{
    const struct {
        int minimum;
        int maximum;
    } ranges[] = {{1, 12}, {1, 5}, {0, 30}};
    for (const auto& range : ranges) {
        TRWidthSlider slider;
        slider.setRange(range.minimum, range.maximum);
        QSet<int> reached;
        for (int x = 14; x <= 86; ++x) {
            const int value = std::clamp(slider.valueAt(x), range.minimum, range.maximum);
            reached << value;
            EXPECT_LE(slider.valueAt(x), slider.valueAt(x + 1)) << x;
        }
        EXPECT_EQ(reached.size(), range.maximum - range.minimum + 1) << range.maximum;
        for (int value = range.minimum; value <= range.maximum; ++value) {
            const double knobCentre = 14.0 + double(value - range.minimum) * 72 / (range.maximum - range.minimum);
            EXPECT_EQ(slider.valueAt(int(knobCentre)), value) << range.maximum << " " << value;
        }
    }
}

TEST(WidthSliderStepsTest, MenuStepsHoldToTheRange)
{
    const struct {
        int from;
        bool up;
        int to;
    } cases[] = {{12, true, 12}, {11, true, 12}, {5, true, 7}, {2, false, 1}, {12, false, 10}, {1, false, 1}};
    for (const auto& c : cases) {
        TRWidthSlider slider;
        slider.setRange(1, 12);
        slider.setValue(c.from);
        int sent = 0;
        QObject::connect(&slider, &TRWidthSlider::activated, [&] { ++sent; });
        c.up ? slider.widthInc() : slider.widthDec();
        EXPECT_EQ(slider.value(), c.to) << c.from << c.up;
        EXPECT_EQ(sent, 1);
    }
}

// The first slider drawn follows the menu's width items; when it goes, the next one drawn takes
// over instead of the menu reaching a slider that is gone.
TEST(WidthSliderMenuTest, OneSliderFollowsTheMenuAndHandsOverWhenItGoes)
{
    TRNotificationCenter notifications;
    ControlHost host;
    auto first = std::make_unique<TRWidthSlider>(&notifications, &host);
    auto second = std::make_unique<TRWidthSlider>(&notifications, &host);
    for (TRWidthSlider* slider : {first.get(), second.get()}) {
        slider->setRange(1, 12);
        slider->setValue(5);
    }
    first->setGeometry(0, 0, 114, 27);
    second->setGeometry(0, 40, 114, 27);
    ASSERT_TRUE(host.showAndWait());
    ASSERT_TRUE(waitUntil([&] { return first->isCached() && second->isCached(); }));

    notifications.post(TRWidthSlider::editorWidthPlus);
    ASSERT_TRUE(waitUntil([&] { return first->value() == 7; }));
    notifications.post(TRWidthSlider::editorWidthMinus);
    ASSERT_TRUE(waitUntil([&] { return first->value() == 5; }));
    EXPECT_EQ(second->value(), 5);

    first.reset();
    notifications.post(TRWidthSlider::editorWidthPlus);
    runEventsFor(50);
    EXPECT_EQ(second->value(), 5);
    second->update();
    ASSERT_TRUE(waitUntil([&] {
        notifications.post(TRWidthSlider::editorWidthPlus);
        return second->value() > 5;
    }));
}

} // namespace
