#pragma once

#include "foundation/ColorHelpers.h"

#include <QColor>

// The colours the selection overlays and the countdown draw with.
namespace TRCaptureColors {

inline QColor deviceWhite(double white, double alpha)
{
    return QColor::fromRgbF(float(white), float(white), float(white), float(alpha));
}

inline QColor glowColor()
{
    return deviceWhite(1.0, 0.15);
}
inline QColor textBackgroundColor()
{
    return deviceWhite(0.0, 0.6);
}
inline QColor magniCrossColor()
{
    return deviceWhite(0.0, 0.3);
}
inline QColor crossColor()
{
    return deviceWhite(0.0, 0.5);
}
inline QColor lightBackground()
{
    return deviceWhite(1.0, 0.05);
}
inline QColor darkBackground()
{
    return deviceWhite(0.0, 0.6);
}
inline QColor highlightColor()
{
    return TRColor::colorFromRGBString(QStringLiteral("008cf0"), 255);
}
inline QColor tipBackgroundColor()
{
    return deviceWhite(1.0, 0.8);
}
inline QColor timerBackgroundColor()
{
    return deviceWhite(0.0, 0.2);
}
inline QColor timerFillColor()
{
    return deviceWhite(0.0, 0.4);
}

} // namespace TRCaptureColors
