/*
 * Checks that TRDarkTheme takes the colour scheme from the desktop portal, follows its change
 * signal, and falls back on the application palette when no portal answers. The fake portal sits
 * on a second connection to the session bus, so calls and signals travel over the bus and arrive
 * only while events are processed. The palette belongs to the whole application, and each test
 * sets its own. The first test takes the portal's name off the bus again, because the second
 * expects nobody to answer there.
 */
#include "foundation/TRDarkTheme.h"
#include "support/EventWaits.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QPalette>

#include <gtest/gtest.h>

namespace {
// A desktop portal on its own bus connection that answers the colour scheme.
class FakePortalSettings : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    // 1 asks for dark and 2 for light.
    uint scheme = 1;
public slots:
    QDBusVariant Read(const QString& nameSpace, const QString& key)
    {
        // Read wraps the value in two variants, while the SettingChanged signal below carries it
        // in one; the theme has to unpack both.
        if (nameSpace == "org.freedesktop.appearance" && key == "color-scheme")
            return QDBusVariant(QVariant::fromValue(QDBusVariant(scheme)));
        return QDBusVariant(QVariant(QString()));
    }
};

} // namespace

TEST(DarkTheme, FollowsThePortalAndItsChanges)
{
    auto portalBus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "fake-portal");
    FakePortalSettings portal;
    ASSERT_TRUE(portalBus.registerObject("/org/freedesktop/portal/desktop", &portal, QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(portalBus.registerService("org.freedesktop.portal.Desktop"));

    QApplication::setPalette(QPalette(Qt::white)); // a light palette must not win over the portal
    TRDarkTheme theme(QDBusConnection::sessionBus());
    ASSERT_TRUE(tavrilen::test::waitUntil([&] { return theme.colorScheme().has_value(); }));
    EXPECT_TRUE(theme.darkMode());

    auto changed = QDBusMessage::createSignal("/org/freedesktop/portal/desktop", "org.freedesktop.portal.Settings",
                                              "SettingChanged");
    changed << QString("org.freedesktop.appearance") << QString("color-scheme")
            << QVariant::fromValue(QDBusVariant(uint(2)));
    portalBus.send(changed);
    ASSERT_TRUE(tavrilen::test::waitUntil([&] { return theme.colorScheme() == 2u; }));
    EXPECT_FALSE(theme.darkMode());

    portalBus.unregisterService("org.freedesktop.portal.Desktop");
    QDBusConnection::disconnectFromBus("fake-portal");
}

TEST(DarkTheme, WithoutAPortalThePaletteDecides)
{
    TRDarkTheme theme(QDBusConnection::sessionBus()); // no portal on this bus
    tavrilen::test::runEventsFor(300); // let the failed read come back
    EXPECT_FALSE(theme.colorScheme().has_value());
    QApplication::setPalette(QPalette(QColor(30, 30, 30)));
    EXPECT_TRUE(theme.darkMode());
    QApplication::setPalette(QPalette(QColor(240, 240, 240)));
    EXPECT_FALSE(theme.darkMode());
}

#include "TRDarkThemeGuiTest.moc"
