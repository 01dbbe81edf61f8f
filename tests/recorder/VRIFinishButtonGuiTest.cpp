// The controls bar's finish button under the real pointer: it keeps its normal look while a stop
// would be ignored (the start guard) and takes the hover look as soon as it becomes active.
#include "recorder/VRICompositeButton.h"
#include "recorder/VRIWindowForRecordingControls.h"
#include "support/EventWaits.h"

#include <QProcess>
#include <QWindow>

#include <gtest/gtest.h>

using tavrilen::test::waitUntil;

namespace {

bool moveTo(const QPoint& at)
{
    const bool sent
        = QProcess::execute("xdotool", {"mousemove", QString::number(at.x()), QString::number(at.y())}) == 0;
    tavrilen::test::runEventsFor(150);
    return sent;
}

bool clickAt(const QPoint& at)
{
    const bool sent = QProcess::execute("xdotool", {"mousemove", QString::number(at.x()), QString::number(at.y()),
                                                    "sleep", "0.1", "click", "1"})
                      == 0;
    tavrilen::test::runEventsFor(150);
    return sent;
}

class FinishButtonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        moveTo(QPoint(5, 5));
        bar.placeFor(QRect(200, 200, 400, 300), QRect(0, 0, 1280, 1024));
        bar.show();
        ASSERT_TRUE(waitUntil([&] { return bar.windowHandle() && bar.windowHandle()->isExposed(); }));
        tavrilen::test::runEventsFor(200);
        QObject::connect(&bar, &VRIWindowForRecordingControls::finishRecording, [this] { ++finishes; });
    }

    QPoint finishCentre() const { return finish()->mapToGlobal(finish()->rect().center()); }
    VRICompositeButton* finish() const { return bar.recordButton(); }

    VRIWindowForRecordingControls bar;
    int finishes = 0;
};

TEST_F(FinishButtonTest, HoverKeepsTheNormalLookUntilTheGuardEnds)
{
    bar.setFinishActive(false);
    ASSERT_TRUE(moveTo(finishCentre()));
    ASSERT_TRUE(waitUntil([&] { return finish()->mouseIsInside(); }));
    EXPECT_EQ(finish()->buttonStates(), TREditorButton::Normal);
    // The guard ends with the pointer still over the button.
    bar.setFinishActive(true);
    EXPECT_FALSE(finish()->isNotActive());
    EXPECT_EQ(finish()->buttonStates(), TREditorButton::Hovered);
    ASSERT_TRUE(moveTo(QPoint(5, 5)));
    ASSERT_TRUE(waitUntil([&] { return !finish()->mouseIsInside(); }));
    EXPECT_EQ(finish()->buttonStates(), TREditorButton::Normal);
}

TEST_F(FinishButtonTest, TheGuardEndingAwayFromTheButtonLeavesItNormal)
{
    bar.setFinishActive(false);
    bar.setFinishActive(true);
    EXPECT_EQ(finish()->buttonStates(), TREditorButton::Normal);
    ASSERT_TRUE(moveTo(finishCentre()));
    ASSERT_TRUE(waitUntil([&] { return finish()->buttonStates() == TREditorButton::Hovered; }));
}

TEST_F(FinishButtonTest, AClickDuringTheGuardStillReachesTheFrameAndLeavesTheButtonUnchecked)
{
    bar.setFinishActive(false);
    ASSERT_TRUE(clickAt(finishCentre()));
    ASSERT_TRUE(waitUntil([&] { return finishes == 1; }));
    EXPECT_EQ(finish()->buttonStates(), TREditorButton::Normal);
    // The next recording's guard starts from an unchecked button.
    bar.setFinishActive(false);
    EXPECT_FALSE(finish()->isChecked());
}

} // namespace
