// Where the first show's autosave question stands: beside the frame, never over what is recorded.
#include "recorder/VRIAutosaveQuestion.h"

#include <gtest/gtest.h>

namespace {
const QRect screen(0, 0, 1920, 1080);
const QSize box(420, 160);
} // namespace

TEST(VRIAutosaveQuestionTest, TheQuestionStandsBesideTheFrameWhereTheScreenHasRoom)
{
    struct Case {
        const char* what;
        QRect frame;
        std::optional<QPoint> at;
    };
    const Case cases[] = {
        {"room below: centred under the frame", {560, 200, 800, 500}, QPoint(749, 712)},
        {"no room below: above", {560, 700, 800, 370}, QPoint(749, 528)},
        {"neither below nor above: right, centred beside it", {100, 60, 1200, 960}, QPoint(1312, 459)},
        {"only the left has room", {600, 60, 1300, 960}, QPoint(168, 459)},
        {"centred under a frame at the edge, kept on the screen", {0, 100, 300, 400}, QPoint(0, 512)},
        {"the frame fills the screen: nowhere", screen, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<QPoint> at = VRIAutosaveQuestion::placeBeside(box, c.frame, screen);
        ASSERT_EQ(at.has_value(), c.at.has_value());
        if (!at)
            continue;
        EXPECT_EQ(*at, *c.at);
        const QRect placed(*at, box);
        EXPECT_TRUE(screen.contains(placed));
        EXPECT_FALSE(placed.intersects(c.frame));
    }
}
