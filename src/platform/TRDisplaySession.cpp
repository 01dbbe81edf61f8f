#include "platform/TRDisplaySession.h"

#include "foundation/TRStrings.h"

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

QString captureRefusal(Kind kind)
{
    switch (kind) {
    case Kind::X11:
        return {};
    case Kind::Wayland:
        return TRStrings::text(QStringLiteral("ScreenCapture"), QStringLiteral("WaylandRefusal"));
    case Kind::None:
        return TRStrings::text(QStringLiteral("ScreenCapture"), QStringLiteral("NoDisplay"));
    }
    return {};
}

} // namespace TRDisplaySession
