#include "platform/TRDisplaySession.h"

#include <gtest/gtest.h>

namespace {

QProcessEnvironment environmentWith(std::initializer_list<std::pair<const char*, const char*>> values)
{
    QProcessEnvironment environment;
    for (const auto& [name, value] : values)
        environment.insert(QString::fromLatin1(name), QString::fromLatin1(value));
    return environment;
}

} // namespace

TEST(DisplaySession, KindFromTheEnvironment)
{
    using Kind = TRDisplaySession::Kind;
    struct Case {
        QProcessEnvironment environment;
        Kind kind;
    };
    const Case cases[] = {
        {environmentWith({{"DISPLAY", ":0"}}), Kind::X11},
        {environmentWith({{"DISPLAY", ":0"}, {"XDG_SESSION_TYPE", "x11"}}), Kind::X11},
        // A Wayland session offers an X server for older programs; capture must not use it.
        {environmentWith({{"DISPLAY", ":0"}, {"WAYLAND_DISPLAY", "wayland-0"}}), Kind::Wayland},
        {environmentWith({{"DISPLAY", ":1"}, {"XDG_SESSION_TYPE", "wayland"}}), Kind::Wayland},
        {environmentWith({{"XDG_SESSION_TYPE", "Wayland"}}), Kind::Wayland},
        {environmentWith({{"XDG_SESSION_TYPE", "tty"}}), Kind::None},
        {QProcessEnvironment(), Kind::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TRDisplaySession::detect(c.environment), c.kind)
            << c.environment.toStringList().join(u' ').toStdString();
}

TEST(DisplaySession, WaylandCapturesThroughThePortalAndTheRefusalNamesWhatIsMissing)
{
    using Kind = TRDisplaySession::Kind;
    using Portal = TRDisplaySession::Portal;
    EXPECT_TRUE(TRDisplaySession::captureRefusal(Kind::X11).isEmpty());
    EXPECT_TRUE(TRDisplaySession::captureRefusal(Kind::Wayland, Portal::WithScreenshot).isEmpty());
    struct Case {
        Portal portal;
        const char* names;
    };
    for (const Case& c : {Case{Portal::None, "xdg-desktop-portal"}, Case{Portal::WithoutScreenshot, "Screenshot"}}) {
        const QString refusal = TRDisplaySession::captureRefusal(Kind::Wayland, c.portal);
        EXPECT_TRUE(refusal.contains(QLatin1String("Wayland"))) << refusal.toStdString();
        EXPECT_TRUE(refusal.contains(QLatin1String(c.names))) << refusal.toStdString();
        // The way out is named too.
        EXPECT_TRUE(refusal.contains(QLatin1String("X11"))) << refusal.toStdString();
    }
    EXPECT_FALSE(TRDisplaySession::captureRefusal(Kind::None).isEmpty());
}

TEST(DisplaySession, TheProgramRefusesToStartWithoutAnXServerAndSaysWhy)
{
    const QString unset = TRDisplaySession::startRefusal(environmentWith({{"WAYLAND_DISPLAY", "wayland-0"}}));
    EXPECT_TRUE(unset.contains(QLatin1String("X11"))) << unset.toStdString();
    EXPECT_TRUE(unset.contains(QLatin1String("DISPLAY"))) << unset.toStdString();
    // A display named but not there (no X server listens on 4242 here).
    const QString unreachable = TRDisplaySession::startRefusal(environmentWith({{"DISPLAY", ":4242"}}));
    EXPECT_TRUE(unreachable.contains(QLatin1String(":4242"))) << unreachable.toStdString();
    // Whatever platform is named, the X server is what the program needs.
    for (const char* platform : {"xcb", "wayland", "offscreen", "eglfs"})
        EXPECT_FALSE(TRDisplaySession::startRefusal(environmentWith({{"QT_QPA_PLATFORM", platform}})).isEmpty())
            << platform;
}
