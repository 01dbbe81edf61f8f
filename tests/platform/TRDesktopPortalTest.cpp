#include "platform/TRDesktopPortal.h"

#include "platform/TRPortalGlobalShortcuts.h"
#include "platform/TRPortalRequest.h"
#include "platform/TRWaylandScreenSource.h"

#include <QPainter>

#include <gtest/gtest.h>

TEST(DesktopPortal, RequestsAreAnsweredOnThePathTheSendersNameAndTheTokenMake)
{
    EXPECT_EQ(TRPortalRequest::handlePath(":1.42", "tavrilen7_3"),
              "/org/freedesktop/portal/desktop/request/1_42/tavrilen7_3");
    // Every request of the process has a token of its own.
    EXPECT_NE(TRPortalRequest::newToken(), TRPortalRequest::newToken());
}

TEST(DesktopPortal, WhatThePortalOffersIsReadFromItsIntrospection)
{
    const QString xml = QStringLiteral(
        "<node><interface name=\"org.freedesktop.DBus.Introspectable\"><method name=\"Introspect\"/></interface>"
        "<interface name=\"org.freedesktop.portal.Screenshot\"><property name=\"version\" type=\"u\" "
        "access=\"read\"/></interface>\n  <interface  name=\"org.freedesktop.portal.ScreenCast\"></interface>"
        "<node name=\"request\"/></node>");
    EXPECT_EQ(TRDesktopPortal::interfacesIn(xml),
              (QStringList{"org.freedesktop.DBus.Introspectable", "org.freedesktop.portal.Screenshot",
                           "org.freedesktop.portal.ScreenCast"}));
    TRDesktopPortal::Offer offer;
    offer.screenCast = true;
    offer.castSourceTypes = 1;
    EXPECT_TRUE(offer.castsMonitors());
    EXPECT_FALSE(offer.castsWindows());
    offer.castSourceTypes = 3;
    EXPECT_TRUE(offer.castsWindows());
}

TEST(DesktopPortal, HotKeysAskTheDesktopForTheirTriggersInThePortalsFormat)
{
    // Stored codes and masks: Command is Ctrl, Option Alt, Control Super.
    struct Case {
        std::uint16_t code;
        std::uint64_t mask;
        const char* trigger;
    };
    const Case cases[] = {
        {23, 0x100000 | 0x80000, "CTRL+ALT+5"}, // the area's default
        {22, 0x100000 | 0x80000, "CTRL+ALT+6"},
        {0, 0x100000 | 0x20000, "CTRL+SHIFT+A"},
        {122, 0x40000 | 0x800000, "LOGO+F1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TRPortalGlobalShortcuts::trigger(c.code, c.mask), QString::fromLatin1(c.trigger))
            << c.code << " " << c.mask;
}

namespace {
QImage quadrants(const QSize& size)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(QRect(0, 0, size.width() / 2, size.height()), Qt::red);
    painter.fillRect(QRect(size.width() / 2, 0, size.width() / 2, size.height()), Qt::blue);
    return image;
}
} // namespace

TEST(WaylandScreenSource, EachMonitorsPartOfTheDesktopsPictureAtThatMonitorsSize)
{
    // Two monitors side by side as the X server counts them, and the desktop's picture of both.
    const QRect desktop(0, 0, 2000, 1000);
    const QImage picture = quadrants(desktop.size());
    const QImage left = TRWaylandScreenSource::cut(picture, desktop, QRect(0, 0, 1000, 1000));
    ASSERT_EQ(left.size(), QSize(1000, 1000));
    EXPECT_EQ(left.pixelColor(999, 500), QColor(Qt::red));
    const QImage right = TRWaylandScreenSource::cut(picture, desktop, QRect(1000, 0, 1000, 1000));
    EXPECT_EQ(right.pixelColor(0, 0), QColor(Qt::blue));
    // A desktop that draws its picture at twice the scale: each area still comes at its own size,
    // from its own part of the picture.
    const QImage doubled = quadrants(desktop.size() * 2);
    const QImage half = TRWaylandScreenSource::cut(doubled, desktop, QRect(900, 0, 200, 10));
    ASSERT_EQ(half.size(), QSize(200, 10));
    EXPECT_EQ(half.pixelColor(10, 5), QColor(Qt::red));
    EXPECT_EQ(half.pixelColor(190, 5), QColor(Qt::blue));
    // Beyond the desktop: black, as on X11.
    const QImage beyond = TRWaylandScreenSource::cut(picture, desktop, QRect(1990, 0, 20, 5));
    ASSERT_EQ(beyond.size(), QSize(20, 5));
    EXPECT_EQ(beyond.pixelColor(5, 2), QColor(Qt::blue));
    EXPECT_EQ(beyond.pixelColor(15, 2), QColor(Qt::black));
    // No picture: nothing, never a black one.
    EXPECT_TRUE(TRWaylandScreenSource::cut(QImage(), desktop, QRect(0, 0, 10, 10)).isNull());
}

TEST(WaylandScreenSource, AGrabWithoutAPictureFailsAndARefusalIsTheDesktopsNo)
{
    struct NoMonitors final : TRScreenSource {
        QList<TRScreenInfo> screens() override { return {}; }
        Grab grab(const QRect&) override { return {}; }
        std::optional<TRCursorImage> cursor() override { return std::nullopt; }
    } monitors;
    TRDesktopPortal portal(QDBusConnection(QStringLiteral("none")));
    TRWaylandScreenSource source(monitors, portal);
    EXPECT_TRUE(source.readsSnapshots());
    const TRScreenSource::Grab grab = source.grab(QRect(0, 0, 10, 10));
    EXPECT_FALSE(grab.ok());
    EXPECT_FALSE(grab.error.description.isEmpty());
    EXPECT_EQ(TRWaylandScreenSource::failure(int(TRPortalAnswer::Outcome::Refused), {}).description,
              "The desktop refused the screenshot.");
    EXPECT_EQ(TRWaylandScreenSource::failure(int(TRPortalAnswer::Outcome::Unanswered), {}).code,
              TRWaylandScreenSource::unanswered);
}
