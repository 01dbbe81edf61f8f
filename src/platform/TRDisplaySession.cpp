#include "platform/TRDisplaySession.h"

#include "foundation/TRStrings.h"

#include <xcb/xcb.h>

namespace TRDisplaySession {

Kind detect(const QProcessEnvironment& environment)
{
    if (environment.value(QStringLiteral("XDG_SESSION_TYPE")).compare(QLatin1String("wayland"), Qt::CaseInsensitive)
            == 0
        || !environment.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty())
        return Kind::Wayland;
    if (!environment.value(QStringLiteral("DISPLAY")).isEmpty())
        return Kind::X11;
    return Kind::None;
}

QString captureRefusal(Kind kind, Portal portal)
{
    switch (kind) {
    case Kind::X11:
        return {};
    case Kind::Wayland:
        switch (portal) {
        case Portal::WithScreenshot:
            return {};
        case Portal::WithoutScreenshot:
            return TRStrings::text(QStringLiteral("ScreenCapture"), QStringLiteral("WaylandNoScreenshot"));
        case Portal::None:
            return TRStrings::text(QStringLiteral("ScreenCapture"), QStringLiteral("WaylandNoPortal"));
        }
        return {};
    case Kind::None:
        return TRStrings::text(QStringLiteral("ScreenCapture"), QStringLiteral("NoDisplay"));
    }
    return {};
}

QString startRefusal(const QProcessEnvironment& environment)
{
    // Whatever QT_QPA_PLATFORM names, the program draws, captures and takes its hot keys through X:
    // the X server is checked in every case (another platform's plug-in may be missing and abort).
    const bool russian = TRStrings::systemLanguage() == TRStrings::Language::Russian;
    const QString display = environment.value(QStringLiteral("DISPLAY"));
    if (display.isEmpty())
        return russian ? QStringLiteral("Tavrilen работает в сеансе X11: переменная DISPLAY не задана. Запустите "
                                        "Tavrilen из графического сеанса X11 (или сеанса Wayland с XWayland).")
                       : QStringLiteral("Tavrilen needs an X11 session: DISPLAY is not set. Start Tavrilen from an "
                                        "X11 desktop session (or a Wayland session with XWayland).");
    xcb_connection_t* connection = xcb_connect(display.toLocal8Bit().constData(), nullptr);
    const bool connected = connection && xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    if (connected)
        return {};
    return russian
               ? QStringLiteral("Tavrilen работает в сеансе X11: не удаётся подключиться к X-дисплею %1.").arg(display)
               : QStringLiteral("Tavrilen needs an X11 session: the X display %1 cannot be reached.").arg(display);
}

} // namespace TRDisplaySession
