#include "platform/TRDesktopColorScheme.h"

#include <QDBusConnection>
#include <QGuiApplication>
#include <QPalette>

#include <gtest/gtest.h>

namespace {

TEST(DesktopColorScheme, WithoutThePortalThePaletteDecides)
{
    if (QDBusConnection::sessionBus().isConnected())
        GTEST_SKIP() << "a session bus may carry a desktop portal";
    const QPalette saved = QGuiApplication::palette();
    TRDesktopColorScheme scheme;

    QPalette dark = saved;
    dark.setColor(QPalette::Window, QColor(30, 30, 30));
    QGuiApplication::setPalette(dark);
    EXPECT_TRUE(scheme.isDark());

    QPalette light = saved;
    light.setColor(QPalette::Window, QColor(240, 240, 240));
    QGuiApplication::setPalette(light);
    EXPECT_FALSE(scheme.isDark());
    QGuiApplication::setPalette(saved);
}

} // namespace
