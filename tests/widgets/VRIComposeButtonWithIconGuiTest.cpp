// The recorder's three-slice icon button under the desktop's real pointer: the action runs before
// the checked state turns, a press dragged out runs nothing, the owner's mouse handling is locked
// while the button is held, and each background and icon type draws what its pictures say.
#include "ControlHost.h"
#include "Pointer.h"
#include "support/EventWaits.h"
#include "widgets/TRControlArt.h"
#include "widgets/VRIComposeButtonWithIcon.h"
#include "widgets/VRICompositeButtonProtocol.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace {

using namespace tavrilen::test;

class RecordingLocker : public VRICompositeButtonProtocol {
public:
    void lockMouseActions() override { heard << "lock"; }
    void unlockMouseActions() override { heard << "unlock"; }
    QStringList heard;
};

QImage redIcon()
{
    QImage icon(32, 32, QImage::Format_ARGB32_Premultiplied);
    icon.fill(QColor(255, 0, 0));
    return icon;
}

class ComposeButtonTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(pointer::moveAway()); }

    VRIComposeButtonWithIcon* place(int background)
    {
        auto* button = VRIComposeButtonWithIcon::create(
            QRect(20, 20, 30, 28), background, VRIComposeButtonWithIcon::Icon, redIcon(), QSizeF(16, 16), &host);
        button->setSizesForButtonLeftW(5, 20, 5, 28);
        button->setDelegate(&locker);
        button->updateCache();
        return button;
    }

    ControlHost host;
    RecordingLocker locker;
};

TEST_F(ComposeButtonTest, AClickRunsTheActionAndThenTurnsTheCheckedState)
{
    auto* button = place(VRIComposeButtonWithIcon::White);
    QList<bool> checkedDuringAction;
    QObject::connect(button, &QAbstractButton::clicked, [&] { checkedDuringAction << button->isChecked(); });
    ASSERT_TRUE(host.showAndWait());
    const QPoint inside(3, 14); // on the left slice, beside the icon
    ASSERT_TRUE(pointer::moveTo(*button, inside));
    ASSERT_TRUE(waitUntil([&] { return button->buttonStates() == TREditorButton::Hovered; }));
    ASSERT_TRUE(pointer::down());
    ASSERT_TRUE(waitUntil([&] { return button->buttonStates() == TREditorButton::Down; }));
    EXPECT_EQ(locker.heard, QStringList({"lock"}));
    EXPECT_TRUE(waitForScreen(*button, inside, button->cacheImage(TREditorButton::Down).pixelColor(inside)));
    ASSERT_TRUE(pointer::up());
    ASSERT_TRUE(waitUntil([&] { return checkedDuringAction.size() == 1; }));
    EXPECT_EQ(locker.heard, QStringList({"lock", "unlock"}));
    EXPECT_FALSE(checkedDuringAction[0]);
    EXPECT_TRUE(button->isChecked());
    EXPECT_EQ(button->buttonStates(), TREditorButton::Hovered);
    // Checked, the hovered button shows the pressed look.
    EXPECT_TRUE(waitForScreen(*button, inside, button->cacheImage(TREditorButton::Down).pixelColor(inside)));
    // A second click leaves it as it was.
    ASSERT_TRUE(pointer::run({"click", "1"}));
    ASSERT_TRUE(waitUntil([&] { return checkedDuringAction.size() == 2; }));
    EXPECT_TRUE(checkedDuringAction[1]);
    EXPECT_FALSE(button->isChecked());
}

TEST_F(ComposeButtonTest, APressDraggedOutRunsNothingAndDraggedBackShowsThePressedLook)
{
    auto* button = place(VRIComposeButtonWithIcon::White);
    int clicks = 0;
    QObject::connect(button, &QAbstractButton::clicked, [&] { ++clicks; });
    ASSERT_TRUE(host.showAndWait());
    const QPoint inside(15, 14);
    ASSERT_TRUE(pointer::moveTo(*button, inside));
    ASSERT_TRUE(pointer::down());
    ASSERT_TRUE(waitUntil([&] { return button->buttonStates() == TREditorButton::Down; }));
    ASSERT_TRUE(pointer::moveTo(*button, QPoint(120, 60)));
    ASSERT_TRUE(waitUntil([&] { return button->buttonStates() == TREditorButton::Normal; }));
    ASSERT_TRUE(pointer::moveTo(*button, inside));
    ASSERT_TRUE(waitUntil([&] { return button->buttonStates() == TREditorButton::Down; }));
    ASSERT_TRUE(pointer::moveTo(*button, QPoint(120, 60)));
    ASSERT_TRUE(waitUntil([&] { return button->buttonStates() == TREditorButton::Normal; }));
    ASSERT_TRUE(pointer::up());
    ASSERT_TRUE(waitUntil([&] { return locker.heard.size() == 2; }));
    runEventsFor(100);
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(button->isChecked());
    EXPECT_EQ(button->buttonStates(), TREditorButton::Normal);
    EXPECT_FALSE(button->mouseIsInside());
}

TEST(ComposeButtonLookTest, EachBackgroundDrawsItsPicturesAndTheIconCentred)
{
    const QPoint slice(2, 14); // inside the left cap
    const QPoint centre(15, 14); // inside the icon
    struct {
        int background;
        bool pressedDiffers;
        bool hasSlices;
    } cases[] = {{VRIComposeButtonWithIcon::Blue, false, true},
                 {VRIComposeButtonWithIcon::White, true, true},
                 {-1, false, false}};
    for (const auto& c : cases) {
        VRIComposeButtonWithIcon button;
        button.resize(30, 28);
        button.setButtonType(c.background);
        button.setButtonIconType(VRIComposeButtonWithIcon::Icon);
        button.setIconSize(QSizeF(16, 16));
        button.initButton();
        button.setSizesForButtonLeftW(5, 20, 5, 28);
        button.setIconImage(redIcon());
        const QImage normal = button.cacheImage(TREditorButton::Normal);
        const QImage pressed = button.cacheImage(TREditorButton::Down);
        EXPECT_EQ(normal.pixelColor(centre), QColor(255, 0, 0)) << c.background;
        EXPECT_EQ(normal.pixelColor(slice).alpha() > 0, c.hasSlices) << c.background;
        EXPECT_EQ(normal.pixelColor(slice) != pressed.pixelColor(slice), c.pressedDiffers) << c.background;
        // Outside the icon's 16 points nothing of it is drawn.
        EXPECT_NE(normal.pixelColor(QPoint(15, 4)), QColor(255, 0, 0)) << c.background;
    }
    // The white background is the white picture set.
    VRIComposeButtonWithIcon white;
    white.resize(30, 28);
    white.setButtonType(VRIComposeButtonWithIcon::White);
    white.initButton();
    EXPECT_EQ(white.slices(TREditorButton::Down).left, QStringLiteral("VRIWleft_pressed"));
    EXPECT_EQ(white.slices(TREditorButton::Hovered).center, QStringLiteral("VRIWcenter"));
    EXPECT_EQ(white.leftW() + white.centerW() + white.rightW(), 80);
    EXPECT_EQ(white.sliceHeight(), 28);
}

TEST(ComposeButtonLookTest, TextWithoutAStringDrawsTheDefaultWord)
{
    VRIComposeButtonWithIcon button;
    button.resize(80, 28);
    button.setButtonType(VRIComposeButtonWithIcon::Blue);
    button.setButtonIconType(VRIComposeButtonWithIcon::Text);
    button.initButton();
    const QImage picture = button.cacheImage(TREditorButton::Normal);
    EXPECT_EQ(button.stringToDraw(), QStringLiteral("Снято!"));
    int white = 0;
    for (int x = 0; x < picture.width(); ++x)
        for (int y = 0; y < picture.height(); ++y)
            white += picture.pixelColor(x, y).lightness() > 240 ? 1 : 0;
    EXPECT_GT(white, 20);
}

} // namespace
