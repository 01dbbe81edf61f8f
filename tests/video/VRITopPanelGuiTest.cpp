// The viewer's panels: where the title-bar strip's buttons stand as the window changes width,
// the checkerboard's colours, and the play button's icon per state.
#include "support/EventWaits.h"
#include "video/VRIComposeButtonWithIconWithStates.h"
#include "video/VRITopPanel.h"
#include "video/VRIVideoViewerBottomPanel.h"
#include "video/VRIVideoViewerContentView.h"
#include "widgets/TREditorImageButton.h"
#include "widgets/TREditorTextButton.h"
#include "widgets/TRFiletypeSelector.h"
#include "widgets/TRWindowTitleField.h"

#include <gtest/gtest.h>

namespace {

TEST(VRITopPanelGuiTest, TheButtonsKeepTheirDistanceToTheRightEdgeAndTheNameFieldTakesTheRest)
{
    VRITopPanel panel(1);
    EXPECT_EQ(panel.filetypeSelector()->currentText(), "gif");
    EXPECT_EQ(panel.uploadButton()->tag(), 21);
    EXPECT_EQ(panel.ExportButton()->tag(), 23);
    EXPECT_EQ(panel.saveButton()->tag(), 0);
    panel.show();
    for (const int width : {770, 1200}) {
        panel.resize(width, 32);
        ASSERT_TRUE(tavrilen::test::waitUntil([&] { return panel.width() == width; }));
        const QRect upload = panel.uploadButton()->geometry();
        const QRect arrow = panel.ExportButton()->geometry();
        const QRect save = panel.saveButton()->geometry();
        // Upload ends 36 points from the edge; the arrow overlaps it by one point; Save ends 3 before it.
        EXPECT_EQ(upload.x() + upload.width(), width - 36);
        EXPECT_EQ(arrow, QRect(width - 37, 3, 28, 25));
        EXPECT_EQ(save.x() + save.width(), upload.x() - 3);
        EXPECT_EQ(upload.height(), 25);
        const QRect name = panel.nameField()->geometry();
        const QRect selector = panel.filetypeSelector()->geometry();
        EXPECT_EQ(name.x(), 159);
        EXPECT_EQ(name.y(), 1);
        EXPECT_EQ(selector, QRect(save.x() - 15 - 40, 1, 40, 27));
        EXPECT_EQ(name.x() + name.width(), selector.x());
    }
}

TEST(VRITopPanelGuiTest, TheCheckerboardAlternatesItsTwoGreys)
{
    EXPECT_EQ(VRIVideoViewerContentView::cellColor(0, 0), QColor(0x2A, 0x2A, 0x2A));
    EXPECT_EQ(VRIVideoViewerContentView::cellColor(1, 0), QColor(0x2E, 0x2E, 0x2E));
    EXPECT_EQ(VRIVideoViewerContentView::cellColor(3, 5), QColor(0x2A, 0x2A, 0x2A));
    VRIVideoViewerContentView view;
    view.resize(100, 60);
    const QImage picture = view.grab().toImage();
    // The bottom-left square is the first colour; its neighbours, 20 points on, the other.
    EXPECT_EQ(QColor(picture.pixel(5, 55)), QColor(0x2A, 0x2A, 0x2A));
    EXPECT_EQ(QColor(picture.pixel(25, 55)), QColor(0x2E, 0x2E, 0x2E));
    EXPECT_EQ(QColor(picture.pixel(5, 35)), QColor(0x2E, 0x2E, 0x2E));
    EXPECT_EQ(QColor(picture.pixel(25, 35)), QColor(0x2A, 0x2A, 0x2A));
}

TEST(VRITopPanelGuiTest, ThePlayButtonShowsPlayWhilePausedAndPauseWhilePlaying)
{
    VRIVideoViewerBottomPanel panel;
    VRIComposeButtonWithIconWithStates& button = *panel.playButton();
    const QImage play = button.iconsForStates().value("0");
    const QImage pause = button.iconsForStates().value("1");
    ASSERT_FALSE(play.isNull());
    ASSERT_FALSE(pause.isNull());
    EXPECT_NE(play, pause);
    EXPECT_EQ(button.buttonState(), 0);
    EXPECT_EQ(button.iconImage(), play);
    // Without a player only the state flips; twice returns to paused.
    panel.PlayPauseButtonPressed();
    EXPECT_EQ(button.buttonState(), 1);
    EXPECT_EQ(button.iconImage(), pause);
    panel.PlayPauseButtonPressed();
    EXPECT_EQ(button.buttonState(), 0);
    EXPECT_EQ(button.iconImage(), play);
}

} // namespace
