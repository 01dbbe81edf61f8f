// The controls bar of a running recording: its layout in the recorder's buttons, what each click
// tells the frame, the checked states the buttons are left in, and the finish button's inactive look.
#include "recorder/VRICompositeButton.h"
#include "recorder/VRIWindowForRecordingControls.h"
#include "widgets/VRIComposeButtonWithIcon.h"
#include "widgets/VRICompositeButtonProtocol.h"

#include <QApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

// Named: the suite is compiled in batches, beside other files with helpers of these names.
namespace recording_controls_bar {

void send(QWidget* widget, QEvent::Type type, const QPoint& at)
{
    const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
    QMouseEvent event(type, QPointF(at), QPointF(widget->mapToGlobal(at)), Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

void click(QWidget* widget)
{
    const QPoint middle(widget->width() / 2, widget->height() / 2);
    send(widget, QEvent::MouseButtonPress, middle);
    send(widget, QEvent::MouseButtonRelease, middle);
}

class ControlsBarTest : public ::testing::Test {
protected:
    ControlsBarTest()
    {
        QObject::connect(&bar, &VRIWindowForRecordingControls::startDrawPrim,
                         [this](int kind) { heard << QStringLiteral("draw %1").arg(kind); });
        QObject::connect(&bar, &VRIWindowForRecordingControls::cancelDrawing, [this] { heard << "cancel"; });
        QObject::connect(&bar, &VRIWindowForRecordingControls::pauseAction, [this] { heard << "pause"; });
        QObject::connect(&bar, &VRIWindowForRecordingControls::unpauseAction, [this] { heard << "unpause"; });
        QObject::connect(&bar, &VRIWindowForRecordingControls::finishRecording, [this] { heard << "finish"; });
    }

    VRIWindowForRecordingControls bar;
    QStringList heard;
};

TEST_F(ControlsBarTest, TheBarHoldsItsFourButtonsTenPointsAboveItsBottom)
{
    EXPECT_EQ(bar.size(), QSize(232, 48));
    const struct {
        QWidget* button;
        int x;
        int width;
    } cases[] = {{bar.arrowButton(), 10, 30},
                 {bar.rectButton(), 42, 30},
                 {bar.recordButton(), 94, 100},
                 {bar.pauseButton(), 196, 26}};
    for (const auto& c : cases) {
        EXPECT_EQ(c.button->geometry(), QRect(c.x, 10, c.width, 28)) << c.button->objectName().toStdString();
        EXPECT_EQ(c.button->parentWidget(), &bar);
    }
    EXPECT_EQ(bar.pauseButton()->centerW(), 16);
    EXPECT_EQ(bar.arrowButton()->centerW(), 20);
    EXPECT_EQ(bar.recordButton()->buttonType(), QStringLiteral("recordButton"));
    EXPECT_EQ(bar.recordButton()->delegate(), static_cast<VRICompositeButtonProtocol*>(&bar));
}

TEST_F(ControlsBarTest, TheDrawingButtonsArmCancelAndReplaceEachOther)
{
    click(bar.arrowButton());
    EXPECT_EQ(heard, QStringList({"draw 0"}));
    EXPECT_TRUE(bar.arrowButton()->isChecked());
    click(bar.arrowButton());
    EXPECT_EQ(heard, QStringList({"draw 0", "cancel"}));
    EXPECT_FALSE(bar.arrowButton()->isChecked());
    click(bar.arrowButton());
    click(bar.rectButton());
    EXPECT_EQ(heard.last(), QStringLiteral("draw 1"));
    EXPECT_TRUE(bar.rectButton()->isChecked());
    EXPECT_FALSE(bar.arrowButton()->isChecked());
    // A committed shape leaves both unarmed.
    bar.uncheckDrawingButtons();
    EXPECT_FALSE(bar.rectButton()->isChecked());
}

TEST_F(ControlsBarTest, TheDrawingHotKeysArmAndCancelAsAClickDoes)
{
    bar.arrowAction();
    EXPECT_TRUE(bar.arrowButton()->isChecked());
    bar.arrowAction();
    EXPECT_FALSE(bar.arrowButton()->isChecked());
    bar.arrowAction();
    bar.rectAction();
    EXPECT_EQ(heard, QStringList({"draw 0", "cancel", "draw 0", "draw 1"}));
    EXPECT_FALSE(bar.arrowButton()->isChecked());
    EXPECT_TRUE(bar.rectButton()->isChecked());
}

TEST_F(ControlsBarTest, ANewRecordingStartsWithTheButtonsAtRest)
{
    click(bar.arrowButton());
    click(bar.recordButton()); // the bar hides under the pointer: the button stays hovered
    ASSERT_EQ(bar.recordButton()->buttonStates(), TREditorButton::Hovered);
    bar.placeFor(QRect(100, 100, 400, 300), QRect(0, 0, 1280, 1024));
    for (VRIThreeSliceButton* button : {static_cast<VRIThreeSliceButton*>(bar.arrowButton()),
                                        static_cast<VRIThreeSliceButton*>(bar.recordButton())}) {
        EXPECT_FALSE(button->isChecked());
        EXPECT_EQ(button->buttonStates(), TREditorButton::Normal);
    }
}

TEST_F(ControlsBarTest, ThePauseButtonIsCheckedExactlyWhilePaused)
{
    click(bar.pauseButton());
    EXPECT_EQ(heard, QStringList({"pause"}));
    EXPECT_TRUE(bar.isOnPause());
    EXPECT_TRUE(bar.pauseButton()->isChecked());
    click(bar.pauseButton());
    EXPECT_EQ(heard, QStringList({"pause", "unpause"}));
    EXPECT_FALSE(bar.isOnPause());
    EXPECT_FALSE(bar.pauseButton()->isChecked());
    // The hot key's way round: the frame tells the bar.
    bar.setPaused(true);
    EXPECT_TRUE(bar.pauseButton()->isChecked());
    click(bar.pauseButton());
    EXPECT_EQ(heard.last(), QStringLiteral("unpause"));
    EXPECT_FALSE(bar.pauseButton()->isChecked());
}

TEST_F(ControlsBarTest, AnInactiveFinishButtonKeepsItsLookButStillFinishes)
{
    VRICompositeButton* finish = bar.recordButton();
    finish->setIsNotActive(true);
    const QPoint middle(finish->width() / 2, finish->height() / 2);
    send(finish, QEvent::MouseButtonPress, middle);
    EXPECT_EQ(finish->buttonStates(), TREditorButton::Normal);
    send(finish, QEvent::MouseButtonRelease, middle);
    EXPECT_EQ(finish->buttonStates(), TREditorButton::Normal);
    EXPECT_EQ(heard, QStringList({"finish"}));
    finish->setIsNotActive(false);
    send(finish, QEvent::MouseButtonPress, middle);
    EXPECT_EQ(finish->buttonStates(), TREditorButton::Down);
    send(finish, QEvent::MouseButtonRelease, middle);
    EXPECT_EQ(heard, QStringList({"finish", "finish"}));
}

TEST(CompositeButtonTest, EachTypeTakesItsPicturesAndSizes)
{
    const struct {
        const char* type;
        const char* hoverLeft;
        int widths[4];
    } cases[] = {{"recordButton", "btn_record_left_hover", {29, 65, 6, 29}},
                 {"settingsButton", "btn_settings_left_hover", {5, 75, 5, 25}},
                 {"other", "", {0, 0, 0, 0}}};
    for (const auto& c : cases) {
        VRICompositeButton button;
        button.resize(100, 29);
        button.setButtonType(QString::fromLatin1(c.type));
        button.setIsAllwaysChecked(true);
        button.initButton();
        EXPECT_FALSE(button.isAllwaysChecked()) << c.type;
        EXPECT_EQ(button.slices(TREditorButton::Hovered).left, QString::fromLatin1(c.hoverLeft)) << c.type;
        EXPECT_EQ(button.leftW(), c.widths[0]) << c.type;
        EXPECT_EQ(button.centerW(), c.widths[1]) << c.type;
        EXPECT_EQ(button.rightW(), c.widths[2]) << c.type;
        EXPECT_EQ(button.sliceHeight(), c.widths[3]) << c.type;
    }
    // The record button's label and dot are drawn over red.
    VRICompositeButton record;
    record.resize(100, 29);
    record.setButtonType(QStringLiteral("recordButton"));
    record.initButton();
    const QImage normal = record.cacheImage(TREditorButton::Normal);
    EXPECT_GT(normal.pixelColor(90, 26).red(), 150);
    EXPECT_NE(normal, record.cacheImage(TREditorButton::Down));
}

} // namespace recording_controls_bar
