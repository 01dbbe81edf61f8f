// Notifications through the desktop's real notification daemon (dunst in the test desktop).
#include "foundation/TRLogManager.h"
#include "platform/TRDesktopWorkspace.h"
#include "platform/TRFreedesktopNotifications.h"
#include "shell/TRNotificationRouter.h"
#include "shell/TRNotificationWindow.h"
#include "support/ManualScheduler.h"
#include "support/QtPrinters.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDeadlineTimer>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The desktop's URL opener, as QDesktopServices reaches it, replaced by a recorder.
class NotificationUrlOpener : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    // Qt finds this by the name "open" through the meta-object system, so it has to remain a slot
    // of a Q_OBJECT class with exactly this name and a QUrl argument.
    void open(const QUrl& url) { opened << url; }
};

// Joins the notification center to the router: the center reports a click to its delegate, and
// this one passes it on unchanged.
class NotificationRouting : public TRUserNotificationCenterDelegate {
public:
    explicit NotificationRouting(TRNotificationRouter& router)
        : m_router(router)
    {
    }
    void userNotificationCenterDidActivateNotification(const TRUserNotification& notification,
                                                       TRNotificationActivation activation) override
    {
        m_router.didActivateNotification(notification, activation);
    }

private:
    TRNotificationRouter& m_router;
};

// Runs the event loop while it waits, since D-Bus signals and URL handler calls reach the test
// through it. The condition is tested before the deadline in each round, so a result that arrives
// in the last round still counts.
bool notificationsWaitFor(const std::function<bool()>& condition, int timeoutMs = 10000)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(10);
    }
    return true;
}

// Wires up the real chain from window to center to desktop daemon, and back from the daemon's
// click through center, delegate and router to the URL opener. Only that last step is replaced. A
// separate dbus-monitor process records what goes over the bus.
class DesktopNotificationsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        home = tavrilen::test::useFreshHome();
        ownFolder = home + "/state";
        QDir().mkpath(ownFolder);
        log = std::make_unique<TRLogManager>(ownFolder, scheduler);
        center = std::make_unique<TRFreedesktopNotifications>(QDBusConnection::sessionBus(), *log);
        // The callback lists the folders whose files the router may open. It names the test's own
        // folder alone, so a file link elsewhere has to be refused.
        router = std::make_unique<TRNotificationRouter>(*center, workspace, *log,
                                                        [this] { return QStringList{ownFolder}; });
        routing = std::make_unique<NotificationRouting>(*router);
        center->setDelegate(routing.get());
        window = std::make_unique<TRNotificationWindow>(
            TRNotificationWindow::Environment{center.get(),
                                              [] { return true; },
                                              [] { return std::uint8_t(1); },
                                              [this] { return log->errorLogPath(); },
                                              [] { return 0; },
                                              QUrl("https://tavrilen.com/review"),
                                              {}});
        // Both schemes go to the recorder, so an opened link is noted and starts no browser or
        // file viewer.
        QDesktopServices::setUrlHandler("https", &opener, "open");
        QDesktopServices::setUrlHandler("file", &opener, "open");
        QObject::connect(center.get(), &TRFreedesktopNotifications::notificationDelivered,
                         [this](quint32 id) { delivered << id; });

        // What the daemon is sent, as dbus-monitor shows it.
        monitor.start("dbus-monitor",
                      {"--session", "type='method_call',interface='org.freedesktop.Notifications',member='Notify'"});
        ASSERT_TRUE(monitor.waitForStarted());
        // Waits until dbus-monitor has printed a name signal, which shows it is attached to the
        // bus. A notification sent earlier could be missing from its output.
        ASSERT_TRUE(notificationsWaitFor([this] {
            monitor.waitForReadyRead(10);
            monitorOutput += monitor.readAllStandardOutput();
            return monitorOutput.contains("NameLost") || monitorOutput.contains("NameAcquired");
        }));
    }

    void TearDown() override
    {
        // URL handlers are registered for the whole process, while the opener dies with this
        // fixture; left in place they would point to a destroyed object.
        QDesktopServices::unsetUrlHandler("https");
        QDesktopServices::unsetUrlHandler("file");
        monitor.kill();
        monitor.waitForFinished();
    }

    // Returns everything recorded so far, not just the newest part. The bytes are collected first
    // and decoded as a whole, so a character split between two reads comes out intact.
    QString sentToDaemon()
    {
        monitorOutput += monitor.readAllStandardOutput();
        return QString::fromUtf8(monitorOutput);
    }

    // A click on the body of the newest notification, as the user makes it in dunst.
    static bool clickNewestInDaemon() { return QProcess::execute("dunstctl", {"action", "0"}) == 0; }

    QString home;
    QString ownFolder;
    // The log takes the scheduler by reference, the center takes the log, and the router takes
    // center, workspace and log. The order of these members makes each one outlive those built on
    // it.
    tavrilen::test::ManualScheduler scheduler;
    std::unique_ptr<TRLogManager> log;
    std::unique_ptr<TRFreedesktopNotifications> center;
    TRDesktopWorkspace workspace;
    std::unique_ptr<TRNotificationRouter> router;
    std::unique_ptr<NotificationRouting> routing;
    std::unique_ptr<TRNotificationWindow> window;
    NotificationUrlOpener opener;
    QList<quint32> delivered;
    QProcess monitor;
    QByteArray monitorOutput;
};

TEST_F(DesktopNotificationsTest, AClickOnAnUploadNotificationOpensItsLinkThroughTheDesktopAndRemovesIt)
{
    window->showSuccessMessage("Uploaded <Shot & Co>", QUrl("https://tvrln.com/abc"));
    ASSERT_TRUE(notificationsWaitFor([this] { return !delivered.isEmpty(); })) << "the daemon did not take it";
    const quint32 id = delivered.last();
    // The daemon's reply and the monitor's output travel separately, so delivery doesn't mean the
    // text is here yet. This sound name is among the hints, which follow title, body and actions
    // in a Notify call; once it is printed, the strings checked below are too.
    ASSERT_TRUE(notificationsWaitFor([this] { return sentToDaemon().contains("message-new-instant"); }));
    const QString sent = sentToDaemon();
    EXPECT_TRUE(sent.contains("string \"Uploaded <Shot & Co>\"")) << sent.toStdString(); // a title is plain text
    EXPECT_TRUE(sent.contains("string \"The link is on the clipboard\""));
    // The action key "default" is the one a daemon invokes when the body of a notification is
    // clicked.
    EXPECT_TRUE(sent.contains("string \"default\""));
    EXPECT_TRUE(sent.contains("string \"sound-name\""));

    ASSERT_TRUE(clickNewestInDaemon());
    ASSERT_TRUE(notificationsWaitFor([this] { return !opener.opened.isEmpty(); })) << "the click did not arrive";
    EXPECT_EQ(opener.opened, QList<QUrl>({QUrl("https://tvrln.com/abc")}));
    EXPECT_FALSE(center->deliveredNotification(id).has_value());
}

TEST_F(DesktopNotificationsTest, ALinkToAFileThatIsNotTheProgramsIsNotOpened)
{
    window->showTextMessage("Details", "Click to see them", QUrl::fromLocalFile("/etc/passwd"), QString());
    ASSERT_TRUE(notificationsWaitFor([this] { return !delivered.isEmpty(); }));
    const quint32 id = delivered.last();
    ASSERT_TRUE(clickNewestInDaemon());
    // A refused link leaves nothing to wait for in the opener, so the test waits for the
    // notification to disappear. That shows the click was handled, and only then does an empty
    // list mean something.
    ASSERT_TRUE(notificationsWaitFor([&] { return !center->deliveredNotification(id).has_value(); }));
    EXPECT_TRUE(opener.opened.isEmpty());
    ASSERT_FALSE(log->errorLog().isEmpty());
    EXPECT_EQ(log->errorLog().at(0).toObject().value("Name").toString(), "Link not opened");
}

// Daemons may read markup in the body, so the text is escaped before it is sent: "<" becomes
// "&lt;" and "&" becomes "&amp;". The title in the upload test goes out unescaped.
TEST_F(DesktopNotificationsTest, TextThatLooksLikeMarkupIsShownAsWritten)
{
    window->showTextMessage(QStringLiteral("<a href=\"https://evil.example\">5 files</a> & more"));
    ASSERT_TRUE(notificationsWaitFor([this] { return !delivered.isEmpty(); }));
    // Searches for a piece that escaping leaves alone, so the wait ends whichever form was sent
    // and the next check can show the actual text.
    ASSERT_TRUE(notificationsWaitFor([this] { return sentToDaemon().contains("5 files"); }));
    EXPECT_TRUE(sentToDaemon().contains("&lt;a href=&quot;https://evil.example&quot;&gt;5 files&lt;/a&gt; &amp; more"))
        << sentToDaemon().toStdString();
    // No click ends this notification, so it is withdrawn here; otherwise it would stay in the
    // daemon after the test.
    center->removeDeliveredNotification(delivered.last());
}

} // namespace

#include "DesktopNotificationsGuiTest.moc"
