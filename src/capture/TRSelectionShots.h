#pragma once

#include "platform/TRScreenInfo.h"
#include "platform/TRWindowEntry.h"

#include <QPointF>
#include <QRectF>
#include <QString>

#include <memory>
#include <optional>

class TRCaptureFeedback;
class TRFilenameTemplate;
class TRImage;
class TRScreenMaker;
class TRSettingsManager;

// The pictures an area selection ends with, made through the capture service and named after
// the window they show. Points: the desktop's, bottom-left origin. A picture that cannot be
// had is null (the reason has been shown).
class TRSelectionShots {
public:
    struct Environment {
        TRScreenMaker& screenMaker;
        TRSettingsManager& settings;
        TRFilenameTemplate& titles;
        TRCaptureFeedback& feedback;
    };

    explicit TRSelectionShots(Environment environment);

    // The shutter, when the user wants sound effects.
    void playShutter() const;
    // An area of the live screens (corner: the union corner of all screens), titled after the
    // window at titlePoint.
    std::shared_ptr<TRImage> area(const QRectF& area, const QPointF& corner, bool withPointer,
                                  const QPointF& titlePoint) const;
    // A cut of the stored picture, titled after the window at the point and with its owner.
    std::shared_ptr<TRImage> renamed(const std::shared_ptr<TRImage>& image, const QPointF& point) const;
    // One window, from the screen it was picked on.
    std::shared_ptr<TRImage> window(quint32 windowNumber, bool withPointer,
                                    const std::optional<TRScreenInfo>& pickedOn) const;
    // A whole screen; none gives none.
    std::shared_ptr<TRImage> screen(const std::optional<TRScreenInfo>& screen) const;
    // The screen whose frame holds the point (left and bottom edges included).
    std::optional<TRScreenInfo> screenAt(const QPointF& point) const;
    // The template's title for the window at the point.
    QString titleAt(const QPointF& point) const;
    // Keeps what was captured for "capture the previous area again": the rectangle (desktop
    // points) or the window, and whether it was timed.
    void rememberPrevious(const QRectF& rect, bool isWindow, bool withTimer, quint32 windowID) const;

    // The desktop itself: the window of the desktop layer without a title.
    static bool isDesktop(const std::optional<TRWindowEntry>& entry);

private:
    Environment m_env;
};
