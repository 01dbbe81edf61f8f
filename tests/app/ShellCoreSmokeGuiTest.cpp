// The shipped program's shell as a user meets it: the windows' application keys, the start a
// launcher makes, notifications clicked at the desktop's daemon, the settings of an older
// version, the Open dialog, the change log, window captures, and the screen's top row.
#include "foundation/TRFolders.h"
#include "foundation/TRUserDefaults.h"
#include "platform/TRX11Connection.h"
#include "platform/TRX11Reply.h"
#include "settings/TRAdvancedSettingsItem.h"
#include "settings/TRSettingsManager.h"
#include "support/EventWaits.h"
#include "support/FakeMakerApi.h"
#include "support/FakeMakerSignIn.h"
#include "support/GuiTestWindow.h"
#include "support/HttpsFake.h"
#include "support/KeyringControl.h"
#include "support/ProgramFixture.h"
#include "support/QtPrinters.h"
#include "support/SignedInMakerCloud.h"

#include <QBuffer>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMouseEvent>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QUrl>
#include <QWidget>
#include <QWindow>

#include <sys/wait.h>

#include <xcb/xcb.h>

#include <cstring>

namespace shellcore {

using tavrilen::test::TavrilenProgram;
using tavrilen::test::waitUntil;

class ShellCoreSmokeTest : public tavrilen::test::ProgramFixture {
protected:
    static QString errors() { return TavrilenProgram::logNames("error.log").join(", "); }
    static QString readAll(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    static bool xdotool(const QStringList& arguments) { return QProcess::execute("xdotool", arguments) == 0; }
    // Activates the window and presses the keys there, as the keyboard would.
    static bool keysIn(const TavrilenProgram::Window& window, const QString& keys)
    {
        return xdotool({"windowactivate", "--sync", window.id, "sleep", "0.3", "key", "--clearmodifiers", keys});
    }
    bool windowShown(const QString& name, int timeoutMs = 200) const
    {
        return program.waitForWindow(name, timeoutMs).has_value();
    }
    // The desktop's opener (xdg-open, which the program asks to open links and files) writes
    // what it is asked into a file; the variables that make the program use it.
    QStringList recordingOpener()
    {
        const QString bin = home + "/bin";
        QDir().mkpath(bin);
        QFile script(bin + "/xdg-open");
        script.open(QIODevice::WriteOnly);
        script.write(QString("#!/bin/sh\nprintf '%s\\n' \"$@\" >> '%1'\n").arg(opened()).toUtf8());
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return {"PATH=" + bin + ":" + qEnvironmentVariable("PATH"), "BROWSER=" + bin + "/xdg-open"};
    }
    QString opened() const { return home + "/opened"; }
    QStringList openedLines() const { return readAll(opened()).split('\n', Qt::SkipEmptyParts); }
    static QRect screen() { return QGuiApplication::primaryScreen()->geometry(); }
};

// ---------------------------------------------------------------------------------------------
// The application menu's keys in every window

TEST_F(ShellCoreSmokeTest, TheApplicationKeysWorkInTheAboutAndThePreferencesWindows)
{
    startInTray();
    ASSERT_TRUE(program.clickMenuItem("About Tavrilen"));
    const auto about = program.waitForWindow("About Tavrilen");
    ASSERT_TRUE(about.has_value());
    // Ctrl+, in the About window opens the preferences.
    ASSERT_TRUE(keysIn(*about, "ctrl+comma"));
    const auto preferences = program.waitForWindow("Tavrilen | General", 20000);
    ASSERT_TRUE(preferences.has_value()) << "Ctrl+, opened no preferences; errors: " << errors().toStdString();
    // Ctrl+W closes the window it is pressed in, and that one alone.
    ASSERT_TRUE(keysIn(*preferences, "ctrl+w"));
    EXPECT_TRUE(waitUntil([&] { return !windowShown("Tavrilen | General"); }, 10000)) << "Ctrl+W left it open";
    ASSERT_TRUE(windowShown("About Tavrilen"));
    // Ctrl+Q quits from there, as from the tray menu.
    ASSERT_TRUE(keysIn(*about, "ctrl+q"));
    const int status = program.waitForExit(15000);
    EXPECT_TRUE(status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
}

// ---------------------------------------------------------------------------------------------
// Starts made by the desktop's launcher

// What the root window hears: the startup-notification messages sent to it (each "remove: …"
// and the others, put together from their pieces), and the X server's time now.
class RootWatch {
public:
    RootWatch()
    {
        if (!m_x.isOpen())
            return;
        xcb_connection_t* c = m_x.connection();
        const quint32 mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(c, m_x.root(), XCB_CW_EVENT_MASK, &mask);
        m_clock = xcb_generate_id(c);
        const quint32 values[] = {XCB_EVENT_MASK_PROPERTY_CHANGE};
        xcb_create_window(c, XCB_COPY_FROM_PARENT, m_clock, m_x.root(), -10, -10, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, values);
        xcb_flush(c);
    }
    bool isOpen() const { return m_x.isOpen(); }
    // The server's time, read from the time of a property change.
    quint32 serverTime()
    {
        xcb_connection_t* c = m_x.connection();
        const char byte = 0;
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, m_clock, m_x.atom("TAVRILEN_SMOKE_TIME"), XCB_ATOM_STRING, 8, 1,
                            &byte);
        xcb_flush(c);
        quint32 time = 0;
        waitUntil(
            [&] {
                read();
                time = m_lastTime;
                return time != 0;
            },
            5000);
        return time;
    }
    QStringList messages()
    {
        read();
        return m_messages;
    }

private:
    void read()
    {
        xcb_connection_t* c = m_x.connection();
        const xcb_atom_t begin = m_x.atom("_NET_STARTUP_INFO_BEGIN");
        const xcb_atom_t more = m_x.atom("_NET_STARTUP_INFO");
        while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
            const int type = event->response_type & 0x7f;
            if (type == XCB_PROPERTY_NOTIFY) {
                const auto* notify = reinterpret_cast<xcb_property_notify_event_t*>(event);
                if (notify->window == m_clock)
                    m_lastTime = notify->time;
            } else if (type == XCB_CLIENT_MESSAGE) {
                const auto* message = reinterpret_cast<xcb_client_message_event_t*>(event);
                if (message->format == 8 && (message->type == begin || message->type == more)) {
                    QByteArray& pending = m_pieces[message->window];
                    if (message->type == begin)
                        pending.clear();
                    const QByteArray piece(reinterpret_cast<const char*>(message->data.data8), 20);
                    const qsizetype end = piece.indexOf('\0');
                    pending += end >= 0 ? piece.left(end) : piece;
                    if (end >= 0)
                        m_messages << QString::fromUtf8(std::exchange(pending, {}));
                }
            }
            std::free(event);
        }
    }

    TRX11Connection m_x;
    xcb_window_t m_clock = 0;
    quint32 m_lastTime = 0;
    QHash<quint32, QByteArray> m_pieces;
    QStringList m_messages;
};

QString windowProperty(const QString& id, const QString& property)
{
    QProcess xprop;
    xprop.start("xprop", {"-id", id, property});
    xprop.waitForFinished(5000);
    return QString::fromUtf8(xprop.readAllStandardOutput()).trimmed();
}

quint32 activeWindow()
{
    QProcess xprop;
    xprop.start("xprop", {"-root", "_NET_ACTIVE_WINDOW"});
    xprop.waitForFinished(5000);
    const QString text = QString::fromUtf8(xprop.readAllStandardOutput());
    bool ok = false;
    const quint32 id = text.section(QLatin1Char('#'), 1).trimmed().section(QLatin1Char(','), 0, 0).toUInt(&ok, 16);
    return ok ? id : 0;
}

TEST_F(ShellCoreSmokeTest, TheWindowALaunchersStartOpensComesForwardWithItsIdAndTheLauncherHearsTheStartIsDone)
{
    RootWatch root;
    ASSERT_TRUE(root.isOpen());
    startInTray();
    // The user works in another program's window.
    tavrilen::test::GuiTestWindow other(QStringLiteral("Other program"), Qt::darkGray, QRect(300, 300, 400, 300));
    ASSERT_TRUE(other.showAndWait());
    ASSERT_TRUE(xdotool({"windowactivate", "--sync", QString::number(other.winId())}));
    ASSERT_TRUE(waitUntil([&] { return activeWindow() == quint32(other.winId()); }, 5000));

    // A launcher starts "tavrilen --action About" and hands it the start's id in the environment.
    const QString id = QStringLiteral("smoke-about_TIME%1").arg(root.serverTime());
    const pid_t later
        = TavrilenProgram::spawn(TAVRILEN_BINARY, {"--action", "About"}, {"DESKTOP_STARTUP_ID=" + id});
    ASSERT_GT(later, 0);
    EXPECT_EQ(TavrilenProgram::waitForProcess(later, 10000), 0);
    const auto about = program.waitForWindow("About Tavrilen");
    ASSERT_TRUE(about.has_value());
    // The window carries the start's id, has the focus, and the launcher is told the start is done.
    EXPECT_TRUE(waitUntil([&] { return windowProperty(about->id, "_NET_STARTUP_ID").contains('"' + id + '"'); }, 5000))
        << windowProperty(about->id, "_NET_STARTUP_ID").toStdString();
    EXPECT_TRUE(waitUntil([&] { return activeWindow() == about->id.toUInt(); }, 5000)) << activeWindow();
    EXPECT_TRUE(waitUntil([&] { return root.messages().contains("remove: ID=" + id); }, 5000))
        << root.messages().join(" | ").toStdString();

    // A start that opens no window is done all the same: its launcher does not wait for one.
    const QString quiet = QStringLiteral("smoke-command_TIME%1").arg(root.serverTime());
    const pid_t command = TavrilenProgram::spawn(TAVRILEN_BINARY, {"--action", "Capture Fullscreen"},
                                                 {"DESKTOP_STARTUP_ID=" + quiet});
    ASSERT_GT(command, 0);
    EXPECT_EQ(TavrilenProgram::waitForProcess(command, 10000), 0);
    EXPECT_TRUE(waitUntil([&] { return root.messages().contains("remove: ID=" + quiet); }, 10000))
        << root.messages().join(" | ").toStdString();
    EXPECT_TRUE(program.quitFromMenu());
}

// ---------------------------------------------------------------------------------------------
// Notifications clicked at the desktop's daemon

class NotificationClickSmokeTest : public ShellCoreSmokeTest {
protected:
    void SetUp() override
    {
        ShellCoreSmokeTest::SetUp();
        if (QStandardPaths::findExecutable("dunstctl").isEmpty())
            GTEST_SKIP() << "dunstctl clicks the daemon's notifications (tools/deps)";
        if (!tavrilen::test::SignedInMakerCloud::keyringToolAvailable())
            GTEST_SKIP() << "secret-tool is needed to read the keyring (tools/deps)";
        ASSERT_TRUE(cloud.prepare(home, program));
        // The endpoints of the maker's fake, and the opener that records.
        program.setExtraEnvironment(QStringList{"TAVRILEN_ENDPOINTS=" + home + "/endpoints/endpoints.json"}
                                    + recordingOpener());
    }
    void TearDown() override { EXPECT_EQ(cloud.api.problems(), QStringList()); }
    // A click on the body of the notification the daemon shows, as the user clicks it.
    static bool clickNotification() { return QProcess::execute("dunstctl", {"action", "0"}) == 0; }
    static void closeNotifications() { QProcess::execute("dunstctl", {"close-all"}); }
    // How many notifications the daemon shows now.
    static int displayed()
    {
        QProcess count;
        count.start("dunstctl", {"count", "displayed"});
        count.waitForFinished(5000);
        return QString::fromUtf8(count.readAllStandardOutput()).trimmed().toInt();
    }

    tavrilen::test::SignedInMakerCloud cloud{QStringLiteral("click-token-Q1")};
};

TEST_F(NotificationClickSmokeTest, AClickOnAnUploadsNoticeOpensItsLinkAndOnAFailuresNoticeTheErrorLog)
{
    ASSERT_TRUE(cloud.signIn(home, [](TRSettingsManager& settings) {
        settings.setAfterShot(2);
        settings.setAfterUploadCopyLink(1);
        settings.setAfterUploadOpenBrowser(false);
    }));
    startInTray();
    closeNotifications();
    ASSERT_TRUE(TavrilenProgram::pressKeys("ctrl+alt+6"));
    ASSERT_TRUE(notices.waitFor("Image uploaded", 20000)) << notices.describe().toStdString() << errors().toStdString();
    ASSERT_EQ(cloud.api.files().size(), 1);
    const QString link = tavrilen::test::FakeMakerApi::siteUrl().toString() + "/file/" + cloud.api.files()[0].fileId;
    EXPECT_TRUE(openedLines().isEmpty()) << "opened before the click: " << readAll(opened()).toStdString();
    ASSERT_TRUE(waitUntil([] { return displayed() == 1; }, 10000)) << "the daemon shows " << displayed();
    ASSERT_TRUE(clickNotification());
    EXPECT_TRUE(waitUntil([&] { return openedLines().contains(link); }, 10000))
        << readAll(opened()).toStdString() << "; errors: " << errors().toStdString();

    // A download that fails: its notice opens the error log, which says why.
    closeNotifications();
    notices.clear();
    ASSERT_EQ(program.runOnce({"tvrln://download/x/" + QUrl::toPercentEncoding("https://127.0.0.1:9/missing.png")}), 0);
    ASSERT_TRUE(notices.waitFor("Download failed", 20000)) << notices.describe().toStdString();
    ASSERT_TRUE(waitUntil([] { return displayed() == 1; }, 10000)) << "the daemon shows " << displayed();
    ASSERT_TRUE(clickNotification());
    const QString log = QUrl::fromLocalFile(TRFolders::stateDir() + "/error.log").toString();
    EXPECT_TRUE(waitUntil([&] { return openedLines().contains(log); }, 10000)) << readAll(opened()).toStdString();
    // The log opened holds what went wrong, as the notice said it.
    QString said;
    for (const auto& notice : notices.received())
        if (notice.summary.contains("Download failed"))
            said = notice.body;
    ASSERT_FALSE(said.isEmpty());
    bool logged = false;
    for (const QJsonValue& entry : TavrilenProgram::log("error.log"))
        logged |= !entry.toObject().value("Reason").toString().isEmpty()
                  && said.contains(entry.toObject().value("Reason").toString());
    EXPECT_TRUE(logged) << said.toStdString() << " | " << errors().toStdString();
    EXPECT_TRUE(program.quitFromMenu());
}

// ---------------------------------------------------------------------------------------------
// The settings of an older version

TEST_F(ShellCoreSmokeTest, AnOlderVersionsSettingsFileIsTakenOverAtTheFirstStart)
{
    const QString folder = TRFolders::settingsDir();
    ASSERT_TRUE(QDir().mkpath(folder));
    {
        QFile legacy(folder + "/settings.cfg");
        ASSERT_TRUE(legacy.open(QIODevice::WriteOnly));
        legacy.write("AfterShot::1\nSaveAlways::1\nFilename Template::Legacy shot\nFileFormat::1\n"
                     "Sound effect option::0\n");
    }
    startInTray();
    // Written in the new form, the old file gone.
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(folder + "/settings.json"); }, 10000));
    EXPECT_FALSE(QFile::exists(folder + "/settings.cfg"));
    const QJsonObject settings = QJsonDocument::fromJson(readAll(folder + "/settings.json").toUtf8()).object();
    EXPECT_EQ(settings["Advanced"].toObject()["Filename Template"].toString(), "Legacy shot");
    EXPECT_EQ(settings["Advanced"].toObject()["Always Save"].toBool(), true);
    // And what the old settings said is done: a capture is saved at once under the old template.
    ASSERT_TRUE(TavrilenProgram::pressKeys("ctrl+alt+6"));
    const QStringList saved = TavrilenProgram::waitForFiles(TRFolders::defaultSaveDir(), "*.png", 1);
    ASSERT_EQ(saved.size(), 1) << "errors: " << errors().toStdString();
    EXPECT_EQ(QFileInfo(saved[0]).fileName(), "Legacy shot.png");
    EXPECT_TRUE(program.quitFromMenu());
}

// ---------------------------------------------------------------------------------------------
// The tray menu's "Open…"

class OpenDialogSmokeTest : public ShellCoreSmokeTest {
protected:
    void SetUp() override
    {
        ShellCoreSmokeTest::SetUp();
        if (!tavrilen::test::SignedInMakerCloud::keyringToolAvailable())
            GTEST_SKIP() << "secret-tool is needed to read the keyring (tools/deps)";
        ASSERT_TRUE(cloud.prepare(home, program));
    }
    void TearDown() override { EXPECT_EQ(cloud.api.problems(), QStringList()); }
    // "Open…" in the tray, and the path typed into its dialog (empty: the dialog is cancelled).
    bool openWithDialog(const QString& path)
    {
        if (!program.clickMenuItem(QStringLiteral("Open…")))
            return false;
        const auto dialog = program.waitForWindow(QStringLiteral("Choose file to open"));
        if (!dialog || !xdotool({"windowactivate", "--sync", dialog->id, "sleep", "0.3"}))
            return false;
        if (path.isEmpty())
            return xdotool({"key", "Escape"});
        return xdotool({"type", "--delay", "10", path}) && xdotool({"sleep", "0.3", "key", "Return"});
    }

    tavrilen::test::SignedInMakerCloud cloud{QStringLiteral("open-token-W2")};
};

TEST_F(OpenDialogSmokeTest, AnImageOpensInTheEditorAndAnyOtherFileIsUploadedUnderTheTemplatesTitle)
{
    ASSERT_TRUE(cloud.signIn(home, [](TRSettingsManager& settings) {
        settings.setAfterUploadCopyLink(1);
        settings.setAfterUploadOpenBrowser(false);
        settings.advanced()->setFilenameTemplate(QStringLiteral("%W opened"));
        settings.advanced()->setApplyTemplateToOpenedFiles(true);
    }));
    QImage picture(120, 90, QImage::Format_RGB32);
    picture.fill(Qt::darkMagenta);
    ASSERT_TRUE(picture.save(home + "/dialog shot.png", "PNG"));
    QFile notes(home + "/notes.txt");
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("notes opened with the dialog");
    notes.close();
    startInTray();

    // Cancelled: nothing happens.
    ASSERT_TRUE(openWithDialog({}));
    EXPECT_TRUE(waitUntil([&] { return !windowShown("Choose file to open"); }, 10000));
    // An image: the editor, titled as an opened file is.
    ASSERT_TRUE(openWithDialog(home + "/dialog shot.png"));
    EXPECT_TRUE(program.waitForWindow("dialog shot opened", 20000).has_value()) << "errors: " << errors().toStdString();
    EXPECT_TRUE(cloud.api.files().isEmpty());
    // Any other file: uploaded to the default service under the template's title.
    ASSERT_TRUE(openWithDialog(home + "/notes.txt"));
    ASSERT_TRUE(waitUntil([&] { return cloud.api.files().size() == 1; }, 20000)) << "errors: " << errors().toStdString();
    EXPECT_EQ(cloud.api.files()[0].content, "notes opened with the dialog");
    EXPECT_EQ(cloud.api.files()[0].query.value("title").toString(), "notes opened.txt");
    EXPECT_TRUE(program.quitFromMenu());
}

// ---------------------------------------------------------------------------------------------
// The About window's change log

TEST_F(ShellCoreSmokeTest, TheAboutWindowsChangesOpensTheChangeLogOfThisVersion)
{
    program.setExtraEnvironment(recordingOpener());
    startInTray();
    ASSERT_TRUE(program.clickMenuItem("About Tavrilen"));
    const auto about = program.waitForWindow("About Tavrilen");
    ASSERT_TRUE(about.has_value());
    // "Changes", in the middle of the bar at the bottom.
    ASSERT_TRUE(xdotool({"mousemove", "--window", about->id, "300", "268", "sleep", "0.2", "click", "1"}));
    ASSERT_TRUE(waitUntil([&] { return !openedLines().isEmpty(); }, 10000)) << "nothing was opened";
    const QUrl changes(openedLines().first());
    ASSERT_TRUE(changes.isLocalFile()) << changes.toString().toStdString();
    // The project's change log, beside the program, naming this version.
    const QString shipped = readAll(changes.toLocalFile());
    EXPECT_EQ(shipped, readAll(QStringLiteral(TAVRILEN_SOURCE_DIR "/CHANGELOG.md")));
    EXPECT_TRUE(shipped.contains(QStringLiteral("## " TAVRILEN_VERSION))) << shipped.left(200).toStdString();
    EXPECT_TRUE(program.quitFromMenu());
}

// ---------------------------------------------------------------------------------------------
// Window captures

// The compositing manager a desktop runs; ended with the test.
class Compositor {
public:
    bool start()
    {
        if (QStandardPaths::findExecutable("xcompmgr").isEmpty())
            return false;
        m_process.start("xcompmgr", {});
        return m_process.waitForStarted(5000) && waitUntil([] { return compositing(); }, 10000);
    }
    static bool compositing()
    {
        TRX11Connection x;
        if (!x.isOpen())
            return false;
        TRX11Reply<xcb_get_selection_owner_reply_t> owner(xcb_get_selection_owner_reply(
            x.connection(), xcb_get_selection_owner(x.connection(), x.atom("_NET_WM_CM_S0")), nullptr));
        return owner && owner->owner != XCB_NONE;
    }
    ~Compositor()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
        m_process.waitForFinished(5000);
        waitUntil([] { return !compositing(); }, 5000);
    }

private:
    QProcess m_process;
};

TEST_F(ShellCoreSmokeTest, AWindowCaptureHoldsTheWindowAloneWhereAnotherWindowCoversIt)
{
    Compositor compositor;
    if (!compositor.start())
        GTEST_SKIP() << "xcompmgr is needed (tools/deps)";
    ASSERT_TRUE(TavrilenProgram::writeSettings(
        {{"General", QJsonObject{{"after screenshot", 1}}}, {"Advanced", QJsonObject{{"Always Save", true}}}}));
    // A window, its right half under another program's window.
    tavrilen::test::GuiTestWindow covered(QStringLiteral("Covered window"), QColor(200, 20, 20), QRect(200, 250, 400, 260));
    tavrilen::test::GuiTestWindow over(QStringLiteral("Covering window"), QColor(20, 20, 200), QRect(450, 200, 400, 400));
    ASSERT_TRUE(covered.showAndWait());
    ASSERT_TRUE(over.showAndWait());
    startInTray();
    ASSERT_EQ(program.runOnce({"--action", "Capture Area"}), 0);
    ASSERT_TRUE(waitUntil(
        [&] {
            for (const auto& window : program.windows())
                if (window.geometry == screen())
                    return true;
            return false;
        },
        10000));
    // A click on the part of it that shows captures the window under the pointer.
    const QPoint visible = covered.clientRect().topLeft() + QPoint(60, 60);
    ASSERT_TRUE(xdotool({"mousemove", "--sync", QString::number(visible.x()), QString::number(visible.y()), "sleep",
                         "0.3", "click", "1"}));
    const QStringList saved = TavrilenProgram::waitForFiles(TRFolders::defaultSaveDir(), "*.png", 1, 20000);
    ASSERT_EQ(saved.size(), 1) << "errors: " << errors().toStdString();
    const QImage shot = QImage(saved[0]).convertToFormat(QImage::Format_ARGB32);
    // The window with its frame, over its shadow ("Window Shadow" is on): 46 more each way,
    // the window 23 in from the left and 14 from the top.
    const QRect frame = covered.frameRect();
    ASSERT_EQ(shot.size(), frame.size() + QSize(46, 46));
    const QPoint origin = QPoint(23, 14) - frame.topLeft();
    const QRect client = covered.clientRect().translated(origin);
    int red = 0, blue = 0;
    for (int y = client.top(); y <= client.bottom(); ++y)
        for (int x = client.left(); x <= client.right(); ++x) {
            const QColor colour = shot.pixelColor(x, y);
            red += colour.red() > 150 && colour.blue() < 80;
            blue += colour.blue() > 150 && colour.red() < 80;
        }
    // All of its own red, under the other window too; nothing of the other window.
    EXPECT_EQ(red, client.width() * client.height());
    EXPECT_EQ(blue, 0);
    EXPECT_EQ(qAlpha(shot.pixel(0, 0)), 0); // the shadow's clear corner
    EXPECT_TRUE(program.quitFromMenu());
}

// ---------------------------------------------------------------------------------------------
// Usage events of saves and sign-ins

class UsageEventsSmokeTest : public ShellCoreSmokeTest {
protected:
    void SetUp() override
    {
        ShellCoreSmokeTest::SetUp();
        if (QStandardPaths::findExecutable("secret-tool").isEmpty())
            GTEST_SKIP() << "secret-tool is needed (tools/deps)";
        ASSERT_TRUE(tavrilen::test::unlockLoginKeyring());
        ASSERT_TRUE(server.isRunning());
        server.on("POST", "/collect", [](const tavrilen::test::HttpsFakeRequest&) {
            tavrilen::test::HttpsFakeReply reply;
            reply.contentType = "text/plain";
            return reply;
        });
        auto entries = api.endpoints();
        entries.insert(signIn.endpoints());
        entries.insert("analytics.collect", server.url("/collect"));
        program.setExtraEnvironment(
            {"TAVRILEN_ENDPOINTS=" + tavrilen::test::HttpsFake::writeEndpointsFile(home + "/endpoints", entries)});
        TRUserDefaults defaults(TRFolders::defaultsFile());
        defaults.setValue("analytics property id", "UA-SMOKE-2");
        ASSERT_TRUE(defaults.sync());
    }
    void TearDown() override
    {
        EXPECT_EQ(api.problems(), QStringList());
        EXPECT_EQ(signIn.problems(), QStringList());
    }
    // Every event of the run as "category/action/label": those the collector got, and those the
    // program kept at its quit for the next run.
    QStringList events() const
    {
        QStringList events;
        for (const auto& request : server.requests())
            if (request.path == "/collect" && request.params.value("t") == "event")
                events << request.params.value("ec") + "/" + request.params.value("ea") + "/"
                              + request.params.value("el");
        const QString kept = TRUserDefaults(TRFolders::defaultsFile()).value("saved_events").toString();
        for (const QJsonValue& event : QJsonDocument::fromJson(kept.toUtf8()).array())
            events << event["category"].toString() + "/" + event["action"].toString() + "/"
                          + event["label"].toString();
        return events;
    }

    static inline const QString mail = QStringLiteral("usage@example.com");
    tavrilen::test::HttpsFake server;
    tavrilen::test::FakeMakerApi api{server, tavrilen::test::FakeMakerSignIn::tokenFor(mail)};
    tavrilen::test::FakeMakerSignIn signIn{server};
};

TEST_F(UsageEventsSmokeTest, TheSavesTooltipAndASignInAreCounted)
{
    signIn.addAccount(mail, {"u5age-pass", "Usage", "u7", {}});
    ASSERT_TRUE(TavrilenProgram::writeSettings(
        {{"General", QJsonObject{{"after screenshot", 1}, {"after upload", 1}, {"open in browser", false}}},
         {"Advanced", QJsonObject{{"Always Save", true}}}}));
    startInTray();
    // A capture saved at once: its "Image saved" tooltip is counted, source 0.
    ASSERT_TRUE(TavrilenProgram::pressKeys("ctrl+alt+6"));
    ASSERT_EQ(TavrilenProgram::waitForFiles(TRFolders::defaultSaveDir(), "*.png", 1).size(), 1) << errors().toStdString();
    // Its upload from the clipboard asks for the sign-in, which the user gives.
    ASSERT_EQ(program.runOnce({"--action", "Upload from Clipboard"}), 0);
    const auto login = program.waitForWindow("Tavrilen Login", 20000);
    ASSERT_TRUE(login.has_value()) << "no login window; errors: " << errors().toStdString();
    ASSERT_TRUE(xdotool({"windowactivate", "--sync", login->id, "sleep", "0.3", "type", "--delay", "20", mail}));
    ASSERT_TRUE(xdotool({"key", "Tab", "type", "--delay", "20", "u5age-pass"}));
    ASSERT_TRUE(xdotool({"key", "Return"}));
    ASSERT_TRUE(waitUntil([&] { return api.files().size() == 1; }, 30000)) << errors().toStdString();
    // A picture downloaded by a link: its "File saved" tooltip is counted, source 0 too.
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QImage picture(30, 20, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        picture.save(&buffer, "PNG");
    }
    server.on("GET", "/files/report.png", [png](const tavrilen::test::HttpsFakeRequest&) {
        tavrilen::test::HttpsFakeReply reply;
        reply.contentType = "image/png";
        reply.body = png;
        return reply;
    });
    ASSERT_EQ(program.runOnce({"tvrln://download/x/" + QUrl::toPercentEncoding(server.url("/files/report.png").toString())}),
              0);
    EXPECT_EQ(TavrilenProgram::waitForFiles(TRFolders::downloadsDir(), "*", 1, 20000).size(), 1) << errors().toStdString();
    EXPECT_TRUE(program.waitForWindow("File saved", 10000).has_value());
    EXPECT_TRUE(program.quitFromMenu());
    const QStringList counted = events();
    EXPECT_EQ(counted.count("yarlik/show/save image default"), 2) << counted.join('\n').toStdString();
    EXPECT_TRUE(counted.contains("yarlik/show/save image default")) << counted.join('\n').toStdString();
    EXPECT_TRUE(counted.contains("server/tavrilen login success/nop")) << counted.join('\n').toStdString();
}

// ---------------------------------------------------------------------------------------------
// The screen's top row

// A window of another program along the top of the screen (a panel's place), counting clicks.
class TopRowWindow : public QWidget {
public:
    TopRowWindow()
        : QWidget(nullptr, Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint)
    {
        setWindowTitle(QStringLiteral("Top row"));
        setGeometry(0, 0, 600, 30);
        QPalette palette;
        palette.setColor(QPalette::Window, QColor(0x33, 0x66, 0x99));
        setPalette(palette);
        setAutoFillBackground(true);
    }
    int clicks = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++clicks; }
};

TEST_F(ShellCoreSmokeTest, ClicksOnTheScreensTopRowReachTheWindowThereWhileNoDragRuns)
{
    TopRowWindow panel;
    panel.show();
    ASSERT_TRUE(waitUntil([&] { return panel.windowHandle() && panel.windowHandle()->isExposed(); }, 10000));
    // The program starts over it: its drop zone's strip would lie along that row.
    startInTray();
    tavrilen::test::runEventsFor(1000);
    for (int x : {100, 300, 500}) {
        const int before = panel.clicks;
        ASSERT_TRUE(xdotool({"mousemove", "--sync", QString::number(x), "0", "sleep", "0.2", "click", "1"}));
        EXPECT_TRUE(waitUntil([&] { return panel.clicks == before + 1; }, 5000)) << "the click at " << x << ",0 was lost";
    }
    EXPECT_TRUE(program.quitFromMenu());
}

} // namespace shellcore
