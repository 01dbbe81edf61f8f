#include "support/EventWaits.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusReply>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

// The desktop every widget test runs in: an X display with a window manager, a private
// session bus, a Secret Service and a notification daemon.
TEST(HeadlessDesktop, OffersDisplayBusKeyringAndNotifications)
{
    EXPECT_EQ(QGuiApplication::platformName(), "xcb");
    ASSERT_NE(QGuiApplication::primaryScreen(), nullptr);
    EXPECT_EQ(QGuiApplication::primaryScreen()->geometry().size(), QSize(1920, 1080));

    auto bus = QDBusConnection::sessionBus();
    ASSERT_TRUE(bus.isConnected());
    // The bus is private to this test: its address is not the user's.
    EXPECT_TRUE(bus.interface()->isServiceRegistered("org.freedesktop.secrets").value());

    QDBusInterface notifications("org.freedesktop.Notifications", "/org/freedesktop/Notifications",
                                 "org.freedesktop.Notifications", bus);
    QDBusReply<QStringList> caps = notifications.call("GetCapabilities");
    ASSERT_TRUE(caps.isValid()) << caps.error().message().toStdString();
    EXPECT_FALSE(caps.value().isEmpty());
}

TEST(HeadlessDesktop, WindowManagerFramesWindows)
{
    QWidget window;
    window.resize(200, 100);
    window.show();
    // The frame arrives once the window manager has reparented the window.
    tavrilen::test::waitUntil([&] { return window.frameGeometry().height() > window.geometry().height(); });
    EXPECT_TRUE(window.isVisible());
    // jwm decorates the window: the frame is larger than the client area.
    EXPECT_GT(window.frameGeometry().height(), window.geometry().height());
}
