#pragma once

#include "platform/TRScreenInfo.h"
#include "platform/TRWindowEntry.h"

#include <QList>
#include <QPointF>
#include <QRect>
#include <QRectF>

class QScreen;
class TRScreenSource;

// The screens as the capture service measures them: frames in points with the desktop's
// bottom-left origin (y turns around the main screen's bottom edge), device pixels, and the
// conversions between the window list's device rectangles and points.
class TRDesktopGeometry {
public:
    // One reading of the screens: monitors come and go, so each capture works on its own.
    struct Desktop {
        QList<TRScreenInfo> screens;
        qreal flip = 0;
    };

    explicit TRDesktopGeometry(TRScreenSource& screens);

    Desktop desktop() const;
    QList<TRScreenInfo> screens() const;
    // The height around which y turns: the main screen's bottom edge, in top-left points.
    qreal flipHeight() const;
    // The screen's frame in points, bottom-left origin.
    QRectF frameOf(const TRScreenInfo& screen) const;

    // The toolkit's screen for a screen of the list (the images' screen identifier); none off
    // the main thread or without a GUI application.
    static QScreen* qtScreenFor(const TRScreenInfo& screen);
    // Largest pixels-per-point of the screens, at least 1.
    static double largestFactor(const Desktop& desktop);
    // The bounding rectangle of all screens in device pixels.
    static QRect desktopDeviceRect(const Desktop& desktop);
    // The screen holding a top-left point, else the main screen; none without screens.
    static const TRScreenInfo* screenAt(const QPointF& topLeftPoint, const Desktop& desktop);
    // A device rectangle in top-left points, through the screen holding its centre.
    static QRectF toPoints(const QRect& deviceRect, const Desktop& desktop);
    static TRWindowEntry inPoints(TRWindowEntry entry, const Desktop& desktop);

private:
    TRScreenSource& m_screens;
};
