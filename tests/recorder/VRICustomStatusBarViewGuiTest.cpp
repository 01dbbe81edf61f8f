// The recorder's tray item: the counter drawn into the item's picture, the highlight while its
// menu is open, and the recording hot keys shown in its menu.
#include "recorder/VRICustomStatusBarView.h"
#include "settings/TRHotkey.h"
#include "settings/TRSettingsManager.h"
#include "support/ManualScheduler.h"

#include <QAction>
#include <QImage>
#include <QKeySequence>
#include <QMenu>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

QAction* item(QMenu* menu, const QString& title)
{
    for (QAction* action : menu->actions())
        if (action->text() == title)
            return action;
    return nullptr;
}

class RecorderStatusItemTest : public ::testing::Test {
protected:
    ~RecorderStatusItemTest() override
    {
        TRSettingsManager::instance().hotkeyRecordPause()->setCharacters(QString());
        TRSettingsManager::instance().hotkeyStop()->setCharacters(QString());
    }

    tavrilen::test::ManualScheduler scheduler;
};

TEST_F(RecorderStatusItemTest, ThePictureShowsTheCounterAsItRuns)
{
    VRICustomStatusBarView view(scheduler, TRSettingsManager::instance());
    view.addItem();
    const QImage idle = view.itemImage(1);
    EXPECT_EQ(idle.size(), QSize(67, 22));
    view.startRecording();
    const QImage started = view.itemImage(1);
    // The icon turns to the recording one; the counter still reads "00:00".
    EXPECT_NE(started, idle);
    scheduler.advance(1000ms);
    EXPECT_EQ(view.timeStringToDraw(), QStringLiteral("00:01"));
    const QImage oneSecond = view.itemImage(1);
    EXPECT_NE(oneSecond, started);
    // Only the counter's part of the picture changed.
    for (int y = 0; y < 22; ++y)
        for (int x = 0; x < 26; ++x)
            ASSERT_EQ(oneSecond.pixel(x, y), started.pixel(x, y)) << x << "," << y;
    view.pauseRecording();
    scheduler.advance(10000ms);
    EXPECT_EQ(view.itemImage(1), oneSecond);
    view.continueRecording();
    scheduler.advance(1000ms);
    EXPECT_EQ(view.timeStringToDraw(), QStringLiteral("00:02"));
    view.stopRecordingFinish();
    EXPECT_EQ(view.timeStringToDraw(), QStringLiteral("Done"));
    // Drawn at twice the size for a doubled tray.
    EXPECT_EQ(view.itemImage(2).size(), QSize(134, 44));
}

TEST_F(RecorderStatusItemTest, TheOpenMenuHighlightsThePicture)
{
    VRICustomStatusBarView view(scheduler, TRSettingsManager::instance());
    view.addItem();
    const QImage plain = view.itemImage(1);
    emit view.menu()->aboutToShow();
    EXPECT_TRUE(view.isPressed());
    const QImage highlighted = view.itemImage(1);
    EXPECT_NE(highlighted.pixelColor(2, 11), plain.pixelColor(2, 11));
    EXPECT_EQ(highlighted.pixelColor(2, 11).alpha(), 255);
    emit view.menu()->aboutToHide();
    EXPECT_FALSE(view.isPressed());
    EXPECT_EQ(view.itemImage(1), plain);
}

TEST_F(RecorderStatusItemTest, TheMenuShowsTheRecordingHotKeys)
{
    auto recordPause = TRSettingsManager::instance().hotkeyRecordPause();
    auto stop = TRSettingsManager::instance().hotkeyStop();
    recordPause->setCode(15); // "r"
    recordPause->setMask(TRHotkey::commandMask | TRHotkey::optionMask);
    recordPause->setCharacters(QStringLiteral("r"));
    stop->setCharacters(QString());
    VRICustomStatusBarView view(scheduler, TRSettingsManager::instance());
    QMenu* menu = view.menu();
    const QKeySequence ctrlAltR(Qt::CTRL | Qt::ALT | Qt::Key_R);
    EXPECT_EQ(item(menu, "Start Recording")->shortcut(), ctrlAltR);
    EXPECT_EQ(item(menu, "Pause")->shortcut(), ctrlAltR);
    EXPECT_TRUE(item(menu, "Finish Recording")->shortcut().isEmpty());
    // Changed in the preferences meanwhile: the menu shows the new keys when it opens.
    stop->setCode(1); // "s"
    stop->setMask(TRHotkey::commandMask | TRHotkey::optionMask);
    stop->setCharacters(QStringLiteral("s"));
    recordPause->setCharacters(QString());
    emit menu->aboutToShow();
    EXPECT_EQ(item(menu, "Finish Recording")->shortcut(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_S));
    EXPECT_TRUE(item(menu, "Start Recording")->shortcut().isEmpty());
}

} // namespace
