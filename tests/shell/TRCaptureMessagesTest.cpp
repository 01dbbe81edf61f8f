/*
 * Checks how a failure, a confirmation and a sound that cannot play reach the user and the logs.
 * Each test calls the feedback object, which passes the call to the messages object, and that
 * reaches the notification window, the sound player or the log. The notification center at the end
 * of the chain only collects what it is given, so the tests read its list and the log's two
 * arrays.
 */
#include "capture/TRCaptureFeedback.h"
#include "foundation/TRFolders.h"
#include "foundation/TRLogManager.h"
#include "platform/TRThemeSoundPlayer.h"
#include "shell/TRCaptureMessages.h"
#include "shell/TRNotificationWindow.h"
#include "support/ManualScheduler.h"
#include "support/QtPrinters.h"
#include "support/TestEnvironment.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

class MessagesCenter : public TRUserNotificationCenter {
public:
    void deliverNotification(const TRUserNotification& notification) override { delivered.append(notification); }
    void removeDeliveredNotification(quint32) override { }
    void setDelegate(TRUserNotificationCenterDelegate*) override { }
    QList<TRUserNotification> delivered;
};

QStringList messagesActivityNames(const QJsonArray& log)
{
    QStringList names;
    for (const QJsonValue& entry : log)
        names << entry.toObject().value("Name").toString();
    return names;
}

// Capture's feedback as the program wires it: desktop notifications through the notification
// window, sounds through the sound theme; this desktop has no sound device.
class CaptureMessagesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TRFolders::setProductName(QStringLiteral("Tavrilen"));
        // A sound driver that does not exist stands for a desktop without sound.
        qputenv("CANBERRA_DRIVER", "none-here");
    }
    void TearDown() override { qunsetenv("CANBERRA_DRIVER"); }

    // Members are constructed in this order and destroyed in reverse, so each one comes after
    // those it refers to: the log needs the scheduler, the window needs the center, and the
    // feedback needs the messages. All of them exist before SetUp runs, so the sound driver is set
    // after the player is made but before its first play.
    tavrilen::test::ManualScheduler scheduler;
    TRLogManager log{tavrilen::test::useFreshHome() + QStringLiteral("/logs"), scheduler};
    MessagesCenter center;
    TRNotificationWindow window{TRNotificationWindow::Environment{
        &center, [] { return false; }, [] { return std::uint8_t(1); }, [this] { return log.errorLogPath(); },
        [] { return 0; }, QUrl("https://tavrilen.com/review"), {}}};
    TRThemeSoundPlayer sounds{QStringLiteral("Tavrilen")};
    TRCaptureMessages messages{window, sounds, log};
    TRCaptureFeedback feedback{log, &messages};
};

} // namespace

TEST_F(CaptureMessagesTest, AFailureIsShownAndLoggedAConfirmationIsOnlyShown)
{
    feedback.showError(QStringLiteral("Screen capture failed"),
                       QStringLiteral("Screen capture does not work in a Wayland session yet"));
    ASSERT_EQ(center.delivered.size(), 1);
    // The product name is the title of a failure, and the failure's own name is found in the error
    // log. A confirmation below has its first text as the title instead.
    EXPECT_EQ(center.delivered[0].title, QStringLiteral("Tavrilen"));
    EXPECT_EQ(center.delivered[0].informativeText, QStringLiteral("Screen capture does not work in a Wayland session yet"));
    ASSERT_EQ(log.errorLog().size(), 1);
    EXPECT_EQ(log.errorLog()[0].toObject().value("Name").toString(), QStringLiteral("Screen capture failed"));

    feedback.showConfirmation(QStringLiteral("Color #12ABEF"), QStringLiteral(" copied to clipboard"));
    ASSERT_EQ(center.delivered.size(), 2);
    EXPECT_EQ(center.delivered[1].title, QStringLiteral("Color #12ABEF"));
    EXPECT_EQ(center.delivered[1].informativeText, QStringLiteral(" copied to clipboard"));
    EXPECT_EQ(log.errorLog().size(), 1);
}

TEST_F(CaptureMessagesTest, WithoutASoundDeviceTheShutterIsSilentAndNotedOnce)
{
    EXPECT_EQ(TRCaptureFeedback::themeSoundName(QStringLiteral("Grab.aif")), QStringLiteral("camera-shutter"));
    EXPECT_FALSE(sounds.play(QStringLiteral("camera-shutter")).isEmpty());
    feedback.playSound(QStringLiteral("Grab.aif"));
    feedback.playSound(QStringLiteral("Grab.aif"));
    // Two sounds were asked for through the feedback, yet one activity entry is expected, so the
    // second failure must not add another.
    EXPECT_EQ(messagesActivityNames(log.activityLog()).filter(QStringLiteral("No sound effects")).size(), 1);
    EXPECT_TRUE(log.errorLog().isEmpty());
    EXPECT_TRUE(center.delivered.isEmpty());
}
