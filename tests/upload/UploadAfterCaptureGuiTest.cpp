// A capture whose after-capture action is "upload", from the dispatch to the maker's cloud (an
// HTTPS fake) and back: the progress line, the history with its thumbnail, the link on the X
// clipboard, and the notification in the desktop's daemon whose click opens the link. The
// token lives in the test desktop's gnome-keyring.
#include "UploadTestKit.h"
#include "capture/TRScreenMaker.h"
#include "foundation/TRSystemScheduler.h"
#include "image/PasteboardHelpers.h"
#include "image/TRFilenameTemplate.h"
#include "image/TRImage.h"
#include "platform/TRDesktopWorkspace.h"
#include "platform/TRFreedesktopNotifications.h"
#include "platform/TRGlobalHotkeyRegistrar.h"
#include "platform/TRSecretServiceKeychain.h"
#include "shell/TRAfterCaptureDispatch.h"
#include "shell/TRHotkeyManager.h"
#include "shell/TRNotificationRouter.h"
#include "shell/TRNotificationWindow.h"
#include "shell/TRStatusMenu.h"
#include "support/EventWaits.h"
#include "support/FakeMakerApi.h"
#include "support/GuiShellParts.h"
#include "support/HttpsFake.h"
#include "support/KeyringControl.h"
#include "support/ManualScheduler.h"
#include "support/QtPrinters.h"
#include "support/XclipClipboard.h"
#include "upload/TRProgressTracker.h"
#include "upload/TRUploadPipeline.h"

#include <QApplication>
#include <QClipboard>
#include <QDBusConnection>
#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <gtest/gtest.h>

using namespace tavrilen::test;

namespace {

// QDesktopServices finds a URL handler by slot name through the meta-object system, which is why
// this is a QObject with Q_OBJECT and why the .moc file is included at the end of the source.
// While it is registered, links opened through QDesktopServices end up in the list instead of a
// browser.
class LinkOpener : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    // SetUp registers this slot by the string "open", so renaming it here alone still compiles but
    // the link is no longer delivered.
    void open(const QUrl& url) { opened << url; }
};

// Passes activations from the notification center on to the router. It keeps only a reference, so
// the router is created first and declared before it in the fixture.
class Clicks : public TRUserNotificationCenterDelegate {
public:
    explicit Clicks(TRNotificationRouter& router)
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

// Computes a deterministic pattern instead of a flat colour, so the encoded picture keeps some
// bulk. Each channel wraps at 256: pixel (10, 3) has red (310 + 51) & 255 = 105, green 30 and blue
// 15. The 800 by 500 size is what the upload and thumbnail checks count on.
QImage captureNoise()
{
    QImage image(800, 500, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb((x * 31 + y * 17) & 255, (x * y) & 255, (y * 5) & 255));
    return image;
}

class UploadAfterCaptureGuiTest : public ::testing::Test {
protected:
    // The characters +, /, =, & and % have a meaning of their own in a URL query. Sent without
    // percent-encoding, the token would arrive cut or altered, and the comparison with
    // access_token in the first test would fail.
    static inline const QString token = QStringLiteral("keyring-token-Zq8+/=&%4c");

    void SetUp() override
    {
        // A skip leaves SetUp here, but googletest still runs TearDown, which therefore has to
        // cope with members that were not created yet.
        if (QStandardPaths::findExecutable("xclip").isEmpty() || QStandardPaths::findExecutable("dunstctl").isEmpty())
            GTEST_SKIP() << "xclip and dunst are needed (tools/deps)";
        ASSERT_TRUE(unlockLoginKeyring());
        ASSERT_TRUE(server.isRunning());
        // Giving the kit this keychain replaces its fake one, so the token passes through the
        // desktop's Secret Service.
        kit = std::make_unique<UploadTestKit>(&keyring);
        kit->pointAt(api.endpoints());
        kit->signIn(token);
        // As at the next start: the token is read from the keyring.
        kit->reloadSettings();
        // Shows that the token really reached the keyring. Without this, the last test's check
        // that it is gone could pass on a token that was never stored.
        ASSERT_TRUE(secretTool({"search", "--all", "service", "Tavrilen"}).contains(token));
        // These go on the tree that reloadSettings has just built, since the earlier tree no
        // longer exists. The value 2 selects the upload, and image format 1 leads to the .png name
        // the first test expects.
        kit->settings->setAfterShot(2);
        kit->settings->setAfterUploadCopyLink(1);
        kit->settings->setAfterUploadOpenBrowser(false);
        kit->settings->advanced()->setImageFileFormat(1);

        // The real notification window, clipboard and desktop.
        center = std::make_unique<TRFreedesktopNotifications>(QDBusConnection::sessionBus(), *kit->log);
        router = std::make_unique<TRNotificationRouter>(*center, workspace, *kit->log, [] { return QStringList(); });
        clicks = std::make_unique<Clicks>(*router);
        center->setDelegate(clicks.get());
        // The settings and the log path are asked for through lambdas at the time of use, so the
        // window follows the current kit->settings rather than a value taken here.
        window = std::make_unique<TRNotificationWindow>(
            TRNotificationWindow::Environment{center.get(),
                                              [] { return false; },
                                              [this] { return kit->settings->afterUploadCopyLink(); },
                                              [this] { return kit->log->errorLogPath(); },
                                              [] { return 0; },
                                              QUrl("https://tavrilen.test/review"),
                                              {}});
        // This and copyText replace the kit's recorders. Both must be set before makePipeline
        // passes the environment on.
        kit->environment.notices = [this] { return static_cast<TRUploadNotices*>(window.get()); };
        kit->environment.copyText
            = [](const QString& text) { TRPasteboard::forceInsertURLString(*QApplication::clipboard(), text); };
        // The registration is global to the process and points at a member of this fixture, so
        // TearDown has to remove it before the fixture goes.
        QDesktopServices::setUrlHandler("https", &opener, "open");

        // The status menu shows the queue's progress and offers its Cancel.
        parts = std::make_unique<ShellParts>(clock);
        tracker = std::make_unique<TRProgressTracker>(realClock, kit->notificationCenter);
        pipeline = kit->makePipeline(tracker.get());
        tracker->addItem(&pipeline->manager());
        titles = std::make_unique<TRFilenameTemplate>([] { return QStringLiteral("Capture"); }, realClock, *kit->log);
        // Built after the pipeline because it takes the address of the pipeline's uploader. The
        // other optional collaborators are null, as a capture that is only uploaded does not need
        // them.
        dispatch = std::make_unique<TRAfterCaptureDispatch>(TRAfterCaptureDispatch::Environment{
            *kit->settings,
            *kit->files,
            *titles,
            realClock,
            *kit->log,
            QApplication::clipboard(),
            nullptr,
            nullptr,
            nullptr,
            nullptr,
            &pipeline->uploader(),
            [this](const QString& text) { window->showTextMessage(text); },
            [] { return quint32(0); },
            [](quint32) {},
            [](const QString&, const QString&, QString*) { return true; },
            [](const QString&) {},
        });
        TRRoles roles;
        roles.uploads = &pipeline->uploader();
        menu = std::make_unique<TRStatusMenu>(TRStatusMenu::Environment{
            *kit->settings, kit->notificationCenter, realClock, *parts->hotkeys, *tracker, kit->endpoints,
            *parts->screenMaker, *parts->feedback, *window, workspace, *dispatch, parts->selection(), roles});
        // From here the tracker holds a pointer to the menu, which TearDown clears before
        // destroying the menu.
        tracker->setDisplay(menu.get());
        // What the menu's progress line says, as often as it changes.
        QObject::connect(&progressWatch, &QTimer::timeout, [this] {
            const QAction* line = menu->progressItem();
            if (line->isVisible() && (progressLines.isEmpty() || progressLines.last() != line->text()))
                progressLines << line->text();
        });
        progressWatch.start(2);

        // Watches the session bus for Notify calls, so the tests see the words that really go to
        // the daemon rather than what the window believes it sent.
        monitor.start("dbus-monitor",
                      {"--session", "type='method_call',interface='org.freedesktop.Notifications',member='Notify'"});
        ASSERT_TRUE(monitor.waitForStarted());
        // dbus-monitor prints a NameAcquired or NameLost signal as it attaches to the bus. Going
        // on before that could lose an early Notify call, and a test would then wait for a
        // notification already sent.
        ASSERT_TRUE(waitUntil(
            [this] {
                monitor.waitForReadyRead(10);
                monitorOutput += monitor.readAllStandardOutput();
                return monitorOutput.contains("NameAcquired") || monitorOutput.contains("NameLost");
            },
            10000));
    }

    // Runs after a skip or a failed assertion in SetUp too, so the kit and the tracker may still
    // be null here.
    void TearDown() override
    {
        QDesktopServices::unsetUrlHandler("https");
        monitor.kill();
        monitor.waitForFinished();
        if (kit) {
            EXPECT_EQ(api.problems(), QStringList());
        }
        // The timer's lambda reads the menu, so it has to stop before the menu is destroyed.
        progressWatch.stop();
        dispatch.reset();
        if (tracker)
            tracker->setDisplay(nullptr);
        menu.reset();
        parts.reset();
        tracker.reset();
        pipeline.reset();
        window.reset();
        // The keyring belongs to the desktop and outlives the fixture, unlike the kit's fresh
        // home, so the account is cleared rather than left signed in for the next test.
        if (kit)
            kit->settings->accounts()->tavrilen()->clearAccount();
    }

    // Reading empties the process's buffer, so the output is accumulated and each call returns
    // everything since the start. Calling it repeatedly inside a wait therefore loses nothing.
    QString sentToDaemon()
    {
        monitorOutput += monitor.readAllStandardOutput();
        return QString::fromUtf8(monitorOutput);
    }

    // Members are destroyed in reverse order, so what others refer to is declared first: the
    // server before the API that runs on it, and the keyring before the kit whose settings use it.
    HttpsFake server;
    FakeMakerApi api{server, token};
    TRSecretServiceKeychain keyring;
    std::unique_ptr<UploadTestKit> kit;
    TRDesktopWorkspace workspace;
    std::unique_ptr<TRFreedesktopNotifications> center;
    std::unique_ptr<TRNotificationRouter> router;
    std::unique_ptr<Clicks> clicks;
    std::unique_ptr<TRNotificationWindow> window;
    LinkOpener opener;
    std::unique_ptr<TRProgressTracker> tracker;
    ManualScheduler clock; // the unused capture parts' clock
    TRSystemScheduler realClock;
    std::unique_ptr<ShellParts> parts;
    std::unique_ptr<TRStatusMenu> menu;
    QTimer progressWatch;
    QStringList progressLines;
    std::unique_ptr<TRUploadPipeline> pipeline;
    std::unique_ptr<TRFilenameTemplate> titles;
    std::unique_ptr<TRAfterCaptureDispatch> dispatch;
    QProcess monitor;
    QByteArray monitorOutput;
};

TEST_F(UploadAfterCaptureGuiTest, ACaptureIsUploadedRecordedCopiedAndAnnounced)
{
    auto image = std::make_shared<TRImage>(captureNoise());
    image->setTitle(QStringLiteral("Sea view"));
    dispatch->imageAction(image);

    // The history line serves as the sign that the upload finished; the checks on the server's
    // side and on the thumbnail follow it without further waits.
    ASSERT_TRUE(waitUntil([this] { return !kit->historyLines().isEmpty(); }, 20000)) << "no upload was recorded";
    const QString link = FakeMakerApi::siteUrl().toString() + "/file/f1";

    // The maker's API got the capture with the keyring's token.
    const auto files = api.files();
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(files[0].query.value("access_token").toString(), token);
    EXPECT_EQ(files[0].query.value("title").toString(), "Sea view.png");
    EXPECT_EQ(QImage::fromData(files[0].content).size(), QSize(800, 500));

    // info.crd and its thumbnail.
    const QStringList fields = kit->historyLines()[0].split("::::");
    // The fields are the thumbnail's name, its base, the title, the link, the kind and the
    // service. With a base of X, the first field is X_img and the thumbnail file is X_img.png.
    ASSERT_EQ(fields.size(), 6);
    EXPECT_EQ(fields.mid(2), QStringList({"Sea view.png", link, "image", "Tavrilen"}));
    EXPECT_EQ(fields[0], fields[1] + "_img");
    const QString thumbnail = kit->environment.thumbsDir + "/" + fields[0] + ".png";
    EXPECT_TRUE(kit->environment.thumbsDir.endsWith("/Tavrilen/thumbs"));
    // A quarter of each side of the capture: 800 / 4 = 200 and 500 / 4 = 125, so the proportions
    // are kept.
    EXPECT_EQ(QImage(thumbnail).size(), QSize(200, 125));

    // The status menu's progress line said what ran and went away.
    ASSERT_FALSE(progressLines.isEmpty());
    EXPECT_TRUE(progressLines.first().startsWith("Uploading image: ")) << progressLines.join(" | ").toStdString();
    ASSERT_TRUE(waitUntil([this] { return !menu->progressItem()->isVisible(); }));

    // Another program reads the link from the clipboard.
    ASSERT_TRUE(waitUntil([this] { return sentToDaemon().contains("Image uploaded"); }, 10000));
    EXPECT_EQ(readClipboardWithXclip({"-o", "-t", "UTF8_STRING"}), link.toUtf8());
    EXPECT_TRUE(sentToDaemon().contains("string \"The link is on the clipboard\""));

    // A click on the notification opens the link.
    ASSERT_EQ(QProcess::execute("dunstctl", {"action", "0"}), 0);
    ASSERT_TRUE(waitUntil([this] { return !opener.opened.isEmpty(); }, 10000)) << "the click did not arrive";
    EXPECT_EQ(opener.opened, QList<QUrl>{QUrl(link)});
    EXPECT_FALSE(kit->logText().contains(token.toUtf8()));
}

TEST_F(UploadAfterCaptureGuiTest, CancelInTheStatusMenuStopsTheUploadAndRecordsNothing)
{
    // The reply is held for 15 seconds, so the upload is still in flight when the test cancels it.
    api.setFileReply([](const HttpsFakeRequest&) {
        auto reply = HttpsFakeReply::json("{\"result\": true, \"file_id\": \"late\"}");
        reply.delayMs = 15000;
        return reply;
    });
    dispatch->imageAction(std::make_shared<TRImage>(captureNoise()));
    // Cancelling only after the server has counted the request makes this a test of stopping a
    // running transfer, not of removing a waiting one.
    ASSERT_TRUE(waitUntil([this] { return server.requestCount() == 1; }, 20000));
    ASSERT_TRUE(waitUntil([this] { return menu->progressCancelItem()->isVisible(); }));
    menu->progressCancelItem()->trigger();
    // Checked without a wait: the cancel has to empty the queue before trigger returns.
    EXPECT_TRUE(pipeline->manager().getQueue().empty());
    server.release();
    // Something that must not happen cannot be waited for, so events run for a fixed time in which
    // a late result could still produce a history line or a notification.
    runEventsFor(1500);
    EXPECT_TRUE(kit->historyLines().isEmpty());
    EXPECT_FALSE(sentToDaemon().contains("Image uploaded"));
    ASSERT_TRUE(waitUntil([this] { return !menu->progressItem()->isVisible(); }));
}

TEST_F(UploadAfterCaptureGuiTest, ARefusedTokenIsExplainedAndTheUploadLeavesTheQueue)
{
    // The server now expects another token than the one signed in with, so the keyring's token is
    // refused.
    api.setToken("the server's other token");
    dispatch->imageAction(std::make_shared<TRImage>(captureNoise()));
    ASSERT_TRUE(waitUntil([this] { return sentToDaemon().contains("Your Tavrilen session has expired"); }, 20000));
    EXPECT_TRUE(pipeline->manager().getQueue().empty());
    EXPECT_TRUE(kit->settings->accounts()->tavrilen()->isNull());
    EXPECT_TRUE(kit->historyLines().isEmpty());
    // The refused token is gone from the keyring.
    int code = 0;
    EXPECT_FALSE(secretTool({"search", "--all", "service", "Tavrilen"}, &code).contains(token));
}

} // namespace

#include "UploadAfterCaptureGuiTest.moc"
