// The shipped program in a headless KDE Wayland session (KWin with its desktop portal): the hot
// keys are the desktop's own shortcuts through the portal's GlobalShortcuts, and a click in the
// selection captures the window the desktop casts.
#include "foundation/TRFolders.h"
#include "support/ErrorLogText.h"
#include "support/EventWaits.h"
#include "support/FailedCaseFiles.h"
#include "support/SelectionOverlayWait.h"
#include "support/TavrilenProgram.h"
#include "support/TestEnvironment.h"
#include "support/TestTrayHost.h"
#include "support/WaylandDesktop.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QJsonObject>
#include <QProcess>
#include <QScreen>
#include <QSettings>

#include <gtest/gtest.h>

namespace wayland_hotkeys_smoke {

using tavrilen::test::TavrilenProgram;
using tavrilen::test::TestTrayHost;
using tavrilen::test::waitUntil;
using tavrilen::test::WaylandDesktop;

// KDE keeps a program's portal shortcuts under a component named after its session's token.
const QString component = QStringLiteral("/component/tavrilen");

QDBusMessage callComponent(const QString& method, const QVariantList& arguments = {})
{
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.kde.kglobalaccel"), component,
                                                       QStringLiteral("org.kde.kglobalaccel.Component"), method);
    call.setArguments(arguments);
    return QDBusConnection::sessionBus().call(call, QDBus::Block, 5000);
}

// The names of the desktop's shortcuts of the program, once name is among them (as they last
// were when it never comes).
QStringList shortcutNamesOnceThere(const QString& name)
{
    QStringList names;
    waitUntil(
        [&] {
            const QDBusMessage reply = callComponent(QStringLiteral("shortcutNames"));
            names = reply.type() == QDBusMessage::ReplyMessage ? reply.arguments().value(0).toStringList()
                                                               : QStringList();
            return names.contains(name);
        },
        20000);
    return names;
}

// The program's connections to the session bus, by their unique names.
QStringList busNamesOf(pid_t pid)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    const QDBusMessage names = bus.call(QDBusMessage::createMethodCall("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                                       "org.freedesktop.DBus", "ListNames"));
    QStringList found;
    for (const QString& name : names.arguments().value(0).toStringList()) {
        if (!name.startsWith(':'))
            continue;
        QDBusMessage owner = QDBusMessage::createMethodCall("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                            "org.freedesktop.DBus", "GetConnectionUnixProcessID");
        owner << name;
        if (bus.call(owner).arguments().value(0).toUInt() == uint(pid))
            found << name;
    }
    return found;
}

// Whether the portal holds a shortcuts session the program made (the desktop's shortcuts reach
// that program then, not one that ran before under the same name).
bool hasPortalSession(pid_t pid)
{
    QDBusMessage introspect
        = QDBusMessage::createMethodCall("org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop/session",
                                         "org.freedesktop.DBus.Introspectable", "Introspect");
    const QDBusMessage reply = QDBusConnection::sessionBus().call(introspect, QDBus::Block, 5000);
    const QString nodes = reply.arguments().value(0).toString();
    for (QString name : busNamesOf(pid))
        if (nodes.contains("<node name=\"" + name.mid(1).replace('.', '_') + "\""))
            return true;
    return false;
}

class KdeWaylandCapture : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (WaylandDesktop::compositor() != QLatin1String("kwin"))
            GTEST_SKIP() << "runs in the headless KDE session of the wayland label";
        home = tavrilen::test::useFreshHome();
        ASSERT_TRUE(TavrilenProgram::writeSettings({{"General", QJsonObject{{"after screenshot", 1}}},
                                                    {"Advanced", QJsonObject{{"Always Save", true}}},
                                                    {"Appearance", QJsonObject{{"Show Startup Tooltip", false}}}}));
        screen = QGuiApplication::primaryScreen()->size();
        expected = WaylandDesktop::expectedPattern(screen);
    }

    void TearDown() override
    {
        if (HasFailure() && !home.isEmpty())
            tavrilen::test::keepFilesOfFailedCase(TRFolders::defaultSaveDir(), "captures");
        program.stop();
        desktop.hidePattern();
    }

    void start()
    {
        // As KDE starts programs: Qt's platform named Wayland.
        if (!qEnvironmentVariableIsEmpty("TAVRILEN_SESSION_QPA"))
            program.setExtraEnvironment({"QT_QPA_PLATFORM=" + qEnvironmentVariable("TAVRILEN_SESSION_QPA")});
        ASSERT_TRUE(tray.start()) << "no tray on the session's bus";
        ASSERT_TRUE(program.startInTray(tray)) << "no tray item registered";
    }

    static QString errors() { return tavrilen::test::errorLogText(); }
    static QStringList saved(int count)
    {
        return TavrilenProgram::waitForFiles(TRFolders::defaultSaveDir(), "*.png", count, 20000);
    }

    QString home;
    TestTrayHost tray;
    TavrilenProgram program{WaylandDesktop::program()};
    WaylandDesktop desktop;
    QSize screen;
    QImage expected;
};

TEST_F(KdeWaylandCapture, TheFullScreenHotKeyIsTheDesktopsShortcutAndCaptures)
{
    ASSERT_TRUE(desktop.showPattern()) << "the pattern window did not show";
    start();
    // The program's hot keys reach the desktop's shortcuts with their preferred keys.
    const QStringList names = shortcutNamesOnceThere(QStringLiteral("Capture Fullscreen"));
    ASSERT_TRUE(names.contains(QStringLiteral("Capture Fullscreen")))
        << "shortcuts at the desktop: " << names.join(", ").toStdString() << "; errors: " << errors().toStdString();
    EXPECT_TRUE(names.contains(QStringLiteral("Capture Area"))) << names.join(", ").toStdString();
    // The desktop remembers the names from before; this run's session is what it presses now.
    ASSERT_TRUE(waitUntil([&] { return hasPortalSession(program.pid()); }, 20000))
        << busNamesOf(program.pid()).join(", ").toStdString();

    // Pressed through the desktop's shortcut service (the session has no keyboard to type on).
    const QDBusMessage pressed
        = callComponent(QStringLiteral("invokeShortcut"), {QStringLiteral("Capture Fullscreen")});
    ASSERT_EQ(pressed.type(), QDBusMessage::ReplyMessage) << pressed.errorMessage().toStdString();
    const QStringList files = saved(1);
    ASSERT_EQ(files.size(), 1) << "errors: " << errors().toStdString();
    const QImage captured(files[0]);
    ASSERT_EQ(captured.size(), screen);
    // KDE's screenshot shows the pointer, where KWin has it.
    EXPECT_EQ(WaylandDesktop::differingPixelsBesidesAPointer(captured, expected), 0) << files[0].toStdString();
}

TEST_F(KdeWaylandCapture, AClickInTheSelectionCapturesTheWindowTheDesktopCasts)
{
    // A window smaller than the screen, so that its picture cannot be the screen's.
    const QSize window(640, 360);
    ASSERT_TRUE(desktop.showPattern(window)) << "the pattern window did not show";
    // The user chose the pattern's window in the desktop's chooser before and let it remember
    // the choice; the program kept the token it was given.
    QProcess seed;
    seed.start(QStringLiteral("/usr/bin/python3"),
               {qEnvironmentVariable("TAVRILEN_WAYLAND_SEED"), "window-cast", "tavrilen-wayland-pattern"});
    ASSERT_TRUE(seed.waitForFinished(20000));
    const QString token = QString::fromUtf8(seed.readAllStandardOutput()).trimmed();
    ASSERT_FALSE(token.isEmpty()) << seed.readAllStandardError().toStdString();
    {
        QSettings defaults(TRFolders::defaultsFile(), QSettings::IniFormat);
        defaults.setValue("ScreenCastRestoreToken", token);
    }
    start();
    ASSERT_EQ(program.runOnce({"--action", "Capture Area"}), 0);
    ASSERT_TRUE(tavrilen::test::waitForSelectionOverlay(program, screen))
        << "no selection overlay; errors: " << errors().toStdString();
    ASSERT_EQ(QProcess::execute("xdotool", {"mousemove", "400", "300", "click", "1"}), 0);
    const QStringList files = saved(1);
    ASSERT_EQ(files.size(), 1) << "errors: " << errors().toStdString();
    const QImage captured(files[0]);
    // The window alone, as it drew itself. KWin draws its own pointer into window casts whatever
    // cursor mode is asked, where its pointer is (the click went through XWayland: no input device
    // of the session moves it).
    ASSERT_EQ(captured.size(), window);
    EXPECT_EQ(WaylandDesktop::differingPixelsBesidesAPointer(captured, WaylandDesktop::expectedPattern(window)), 0)
        << files[0].toStdString();
    // The desktop's choice was kept: the previous area, this window, is captured again without the
    // chooser (which would wait for a person), once the desktop has stored the choice under the
    // token the program keeps.
    QSettings kept(TRFolders::defaultsFile(), QSettings::IniFormat);
    ASSERT_TRUE(waitUntil(
        [&] {
            kept.sync();
            const QString current = kept.value("ScreenCastRestoreToken").toString();
            if (current.isEmpty())
                return false;
            QDBusMessage lookup = QDBusMessage::createMethodCall(
                "org.freedesktop.impl.portal.PermissionStore", "/org/freedesktop/impl/portal/PermissionStore",
                "org.freedesktop.impl.portal.PermissionStore", "Lookup");
            lookup << "screencast" << current;
            return QDBusConnection::sessionBus().call(lookup, QDBus::Block, 5000).type() == QDBusMessage::ReplyMessage;
        },
        20000));
    ASSERT_EQ(program.runOnce({"--action", "Capture previous area"}), 0);
    const QStringList again = saved(2);
    ASSERT_EQ(again.size(), 2) << "errors: " << errors().toStdString();
    const QImage second(again[1] == files[0] ? again[0] : again[1]);
    ASSERT_EQ(second.size(), window);
    EXPECT_EQ(WaylandDesktop::differingPixelsBesidesAPointer(second, WaylandDesktop::expectedPattern(window)), 0);
}

TEST_F(KdeWaylandCapture, TheRecordersKeysAreTheDesktopsShortcutsWhileTheRecorderHoldsThem)
{
    {
        // As after an earlier run: the question about recording without sound was answered.
        QSettings defaults(TRFolders::defaultsFile(), QSettings::IniFormat);
        defaults.setValue("run video without sound", 0);
        defaults.setValue("video_first_show", 1);
    }
    // "Record/Pause" on Ctrl+Alt+R and "Stop" on Ctrl+Alt+S (the stored key codes of r and s).
    const qint64 ctrlAlt = 1572864;
    ASSERT_TRUE(TavrilenProgram::writeSettings(
        {{"Appearance", QJsonObject{{"Show Startup Tooltip", false}}},
         {"Tavrilen Hotkeys",
          QJsonObject{
              {"Record/Pause", QJsonObject{{"Code", 15}, {"Mask", ctrlAlt}, {"Characters", "r"}, {"Active", true}}},
              {"Stop", QJsonObject{{"Code", 1}, {"Mask", ctrlAlt}, {"Characters", "s"}, {"Active", true}}}}}}));
    start();
    const int seen = int(tray.registrations().size());
    ASSERT_EQ(program.runOnce({"--action", "Record Video"}), 0);
    const QString item = tray.waitForItem(20000, seen).service;
    ASSERT_FALSE(item.isEmpty()) << "no recorder tray item; errors: " << errors().toStdString();
    // While the frame is shown "Record/Pause" is one of the desktop's shortcuts, and it starts the
    // recording when pressed through the desktop's shortcut service.
    const QStringList names = shortcutNamesOnceThere(QStringLiteral("Record/Pause"));
    ASSERT_TRUE(names.contains(QStringLiteral("Record/Pause")))
        << "shortcuts at the desktop: " << names.join(", ").toStdString() << "; errors: " << errors().toStdString();
    ASSERT_TRUE(waitUntil([&] { return hasPortalSession(program.pid()); }, 20000));
    const QDBusMessage pressed = callComponent(QStringLiteral("invokeShortcut"), {QStringLiteral("Record/Pause")});
    ASSERT_EQ(pressed.type(), QDBusMessage::ReplyMessage) << pressed.errorMessage().toStdString();
    EXPECT_TRUE(waitUntil([&] { return TestTrayHost::menuLabels(item).contains("Finish Recording"); }, 20000))
        << TestTrayHost::menuLabels(item).join(", ").toStdString() << "; errors: " << errors().toStdString();
    // While recording, "Stop" is the desktop's too.
    EXPECT_TRUE(waitUntil(
        [&] {
            const QDBusMessage reply = callComponent(QStringLiteral("shortcutNames"));
            return reply.arguments().value(0).toStringList().contains(QStringLiteral("Stop"));
        },
        20000));
}

} // namespace wayland_hotkeys_smoke
