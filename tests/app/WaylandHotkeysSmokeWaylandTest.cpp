// The shipped program in a headless KDE Wayland session (KWin with its desktop portal): the hot
// keys are the desktop's own shortcuts through the portal's GlobalShortcuts, and a click in the
// selection captures the window the desktop casts.
#include "foundation/TRFolders.h"
#include "support/EventWaits.h"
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

#include <iostream>

namespace wayland_hotkeys_smoke {

using tavrilen::test::TavrilenProgram;
using tavrilen::test::TestTrayHost;
using tavrilen::test::WaylandDesktop;
using tavrilen::test::waitUntil;

// KDE keeps a program's portal shortcuts under a component named after its session's token.
const QString component = QStringLiteral("/component/tavrilen");

QDBusMessage callComponent(const QString& method, const QVariantList& arguments = {})
{
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.kde.kglobalaccel"), component,
                                                       QStringLiteral("org.kde.kglobalaccel.Component"), method);
    call.setArguments(arguments);
    return QDBusConnection::sessionBus().call(call, QDBus::Block, 5000);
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
        ASSERT_TRUE(desktop.showPattern()) << "the pattern window did not show";
        screen = QGuiApplication::primaryScreen()->size();
        expected = WaylandDesktop::expectedPattern(screen);
    }

    void TearDown() override
    {
        if (HasFailure() && !home.isEmpty())
            std::cout << "captures kept in "
                      << WaylandDesktop::keepForInspection(
                             TRFolders::defaultSaveDir(),
                             QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name()))
                             .toStdString()
                      << std::endl;
        program.stop();
        desktop.hidePattern();
    }

    void start()
    {
        ASSERT_TRUE(tray.start()) << "no tray on the session's bus";
        ASSERT_TRUE(program.startInTray(tray)) << "no tray item registered";
    }

    static QString errors()
    {
        QStringList lines;
        for (const QJsonValue& entry : TavrilenProgram::log("error.log"))
            lines << entry.toObject().value("Name").toString() + ": " + entry.toObject().value("Reason").toString();
        return lines.join("; ");
    }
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
    start();
    // The program's hot keys reach the desktop's shortcuts with their preferred keys.
    QStringList names;
    ASSERT_TRUE(waitUntil(
        [&] {
            const QDBusMessage reply = callComponent(QStringLiteral("shortcutNames"));
            names = reply.type() == QDBusMessage::ReplyMessage ? reply.arguments().value(0).toStringList()
                                                                : QStringList();
            return names.contains(QStringLiteral("Capture Fullscreen"));
        },
        20000))
        << "shortcuts at the desktop: " << names.join(", ").toStdString() << "; errors: " << errors().toStdString();
    EXPECT_TRUE(names.contains(QStringLiteral("Capture Area"))) << names.join(", ").toStdString();

    // Pressed through the desktop's shortcut service (the session has no keyboard to type on).
    const QDBusMessage pressed = callComponent(QStringLiteral("invokeShortcut"), {QStringLiteral("Capture Fullscreen")});
    ASSERT_EQ(pressed.type(), QDBusMessage::ReplyMessage) << pressed.errorMessage().toStdString();
    const QStringList files = saved(1);
    ASSERT_EQ(files.size(), 1) << "errors: " << errors().toStdString();
    const QImage captured(files[0]);
    ASSERT_EQ(captured.size(), screen);
    EXPECT_EQ(WaylandDesktop::differingPixels(captured, expected, {}), 0) << files[0].toStdString();
}

TEST_F(KdeWaylandCapture, AClickInTheSelectionCapturesTheWindowTheDesktopCasts)
{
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
    ASSERT_TRUE(waitUntil(
        [&] {
            for (const TavrilenProgram::Window& window : program.windows())
                if (window.geometry.size() == screen)
                    return true;
            return false;
        },
        20000))
        << "no selection overlay; errors: " << errors().toStdString();
    ASSERT_EQ(QProcess::execute("xdotool", {"mousemove", "400", "300", "click", "1"}), 0);
    const QStringList files = saved(1);
    ASSERT_EQ(files.size(), 1) << "errors: " << errors().toStdString();
    const QImage captured(files[0]);
    // The pattern's window fills the screen: its frame is the pattern.
    ASSERT_EQ(captured.size(), screen);
    EXPECT_EQ(WaylandDesktop::differingPixels(captured, expected, {}), 0) << files[0].toStdString();
    // The desktop gave a new token for the next capture, and the program kept it.
    QSettings defaults(TRFolders::defaultsFile(), QSettings::IniFormat);
    EXPECT_TRUE(waitUntil([&] {
        defaults.sync();
        const QString kept = defaults.value("ScreenCastRestoreToken").toString();
        return !kept.isEmpty() && kept != token;
    }));
}

} // namespace wayland_hotkeys_smoke
