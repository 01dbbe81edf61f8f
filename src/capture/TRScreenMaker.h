#pragma once

#include "capture/TRDelayedCapture.h"
#include "capture/TRDesktopGeometry.h"
#include "capture/TRFrozenDesktop.h"
#include "capture/TRWindowLookup.h"
#include "capture/TRWindowStorage.h"
#include "foundation/TRScheduler.h"
#include "platform/TRScreenInfo.h"
#include "platform/TRWindowEntry.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class DSCaptureData;
class QScreen;
class TRCaptureFeedback;
class TRFilenameTemplate;
class TRImage;
class TRLogManager;
class TRNotificationCenter;
class TRScreenPermission;
class TRScreenSource;
class TRScreenTimerViewWindow;
class TRSettingsManager;
class TRWindowSource;
struct TRError;

// The capture service: turns what the screens show into images (the main screen, all screens,
// one screen, one window, an area of the live screens or of a stored picture of them), runs
// delayed captures with a countdown, prepares the magnifier picture of the selection overlays
// and answers which window lies where.
//
// Geometry: points. Areas, screen frames and the points of the title look-ups use the desktop's
// bottom-left origin with y upwards (y turns around the main screen's bottom edge); window bounds
// and the points of the window look-ups use the top-left origin of the window list. Images that
// cannot be had are null, and the reason has been shown to the user: a failed capture is never a
// black image.
class TRScreenMaker {
public:
    struct Environment {
        TRScreenSource& screens;
        TRWindowSource& windows;
        TRScheduler& scheduler;
        TRSettingsManager& settings;
        TRNotificationCenter& notifications;
        TRFilenameTemplate& titles;
        TRLogManager& log;
        TRCaptureFeedback& feedback;
        // The process whose windows are the program's own (0: none is): they never name a
        // capture of the screen or of an area.
        qint64 ownPid = 0;
    };

    // The title every selection overlay carries, so that the look-ups leave overlays out.
    static const QString overlayMarkerTitle;
    // A window of this program (preferences, webcam, editor, overlays): never what names a
    // capture of the screen or of an area.
    bool isOwnWindow(const TRWindowEntry& entry) const;

    explicit TRScreenMaker(Environment environment);
    ~TRScreenMaker();
    TRScreenMaker(const TRScreenMaker&) = delete;
    TRScreenMaker& operator=(const TRScreenMaker&) = delete;

    // Screens. Read anew on every call: monitors come and go.
    QList<TRScreenInfo> screens() const;
    // The screen's frame in points, bottom-left origin.
    QRectF frameOf(const TRScreenInfo& screen) const;
    // The height around which y turns: the main screen's bottom edge, in top-left points.
    qreal flipHeight() const;
    // The toolkit's screen for a screen of the list (the images' screen identifier).
    static QScreen* qtScreenFor(const TRScreenInfo& screen);
    // Whether windows are blended by a compositor; without one the clear parts of an overlay
    // show black instead of the desktop.
    bool hasCompositor() const;
    // Why the screen cannot be captured in this session at all; empty when it can.
    QString captureRefusal() const;

    // Runs `capture` once the screens can be read: at once where the display is read at every
    // grab (X11); where the desktop hands out pictures on request (a Wayland session's portal),
    // once it has given one of the whole desktop, which the capture's grabs read and which is let
    // go after it. When no picture comes the user hears why and `failed` runs instead; when the
    // desktop refused or did not answer, the permission asks again and the capture runs once
    // allowed (so nothing asked for is lost), or `failed` once the user declines.
    void whenScreensReady(std::function<void()> capture, std::function<void()> failed = {});
    // Whether captures read a picture the desktop hands out rather than the live screens: area
    // selections then work on that still picture.
    bool readsSnapshots() const;
    // Who asks the user again when the desktop refused a picture; none: the refusal is only told.
    void setPermission(TRScreenPermission* permission) { m_permission = permission; }
    // Asks the desktop's permission again, from a window of ours that has the focus; `done` hears
    // whether it was given (the reason is in `why`).
    void askPermission(std::function<void(bool allowed, const QString& why)> done);

    // Largest backing scale factor of all screens, at least 1.
    double largestBackingScaleFactor() const;
    // A copy, scaled by 1 / the largest factor when that is above 1; null for a zero-size image.
    std::shared_ptr<TRImage> retinaShrink(const std::shared_ptr<TRImage>& image) const;

    std::shared_ptr<TRImage> makeFullScreen();
    std::shared_ptr<TRImage> makeAllShot();
    std::shared_ptr<TRImage> makeMultipleScreen();
    std::shared_ptr<TRImage> makeWindowScreenWithScreen(const TRScreenInfo& screen);
    std::shared_ptr<TRImage> makeWindowScreen(quint32 windowNumber);
    std::shared_ptr<TRImage> makeWindowScreen(quint32 windowNumber, bool andMouse);
    std::shared_ptr<TRImage> makeWindowScreenWithoutShadow(quint32 windowNumber);
    std::shared_ptr<TRImage> makeEditorScreen(quint32 windowNumber);
    // An area of the live screens; origin: the union corner of all screens.
    std::shared_ptr<TRImage> makeCroppedScreens(const QRectF& area, const QPointF& origin, bool andMouse = false);

    // The stored picture of all screens, the magnifier picture and its colour.
    void storeMultipleScreen();
    void storeScaledAreaInX(int x, int y);
    QImage scaledArea() const;
    QColor color() const;
    std::shared_ptr<TRImage> storedMultipleScreen() const;
    // A rectangle of the stored picture (its coordinates: points, bottom-left origin).
    std::shared_ptr<TRImage> makeCroppedScreensFromCache(const QRectF& rect);
    void releaseCroppingResources();
    std::shared_ptr<DSCaptureData> captureData() const;

    // Delayed captures. The delegate gets delayedScreenImage() when it implements
    // TRDelayedScreenDelegate.
    void makeMultipleScreenAfter(int seconds, QObject* delegate);
    void makeFullScreenAfter(int seconds, QObject* delegate);
    void makeMultipleScreenWithDelegate(QObject* delegate);
    void makeFullScreenWithDelegate(QObject* delegate);
    void createCounterWindow();
    void stopCounter();
    TRScreenTimerViewWindow* counterWindow() const;
    bool hasPendingDelayedCapture() const;

    // Operations no flow of the program uses yet.
    std::shared_ptr<TRImage> makeCroppedScreen(const QRectF& area);
    std::shared_ptr<TRImage> nakeWindowScreen(quint32 windowNumber);
    std::shared_ptr<TRImage> makeWindowScreenFromCache(const QPointF& point);
    void storeMultipleScreenBelow(quint32 windowNumber);
    void storeWindowsInRect(const QRectF& rect);

    // Window look-ups. Entries have their bounds in points (top-left origin).
    std::optional<TRWindowEntry> windowInfoWithNumber(quint32 windowNumber) const;
    // Nothing when there is no such window, it has no title or it is one of this program's.
    std::optional<QString> activeWindowTitle() const;
    std::optional<QString> activeWindowOwner() const;
    // The top window at the point that is not this program's. Point: bottom-left origin.
    std::optional<QString> windowTitleAtPoint(const QPointF& point) const;
    std::optional<QString> windowOwnerAtPoint(const QPointF& point) const;
    // Which list the look-ups by point ask: the windows on screen now, or the stored list (a
    // frozen selection's, taken with its picture).
    using WindowList = TRWindowLookup::WindowList;
    // Point: top-left origin. Overlays and docks are passed over. The zero rectangle or -1
    // for none.
    QRectF windowRectAtPoint(const QPointF& point, WindowList list = WindowList::Live) const;
    qint64 windowNumberAtPoint(const QPointF& point, WindowList list = WindowList::Live) const;
    QRectF windowRectWithNumber(quint32 windowNumber) const;
    // The top window at a point (bottom-left origin) below the given window (0: the top one),
    // overlays included; 0 for none.
    quint32 windowNumberAtPoint(const QPointF& point, quint32 belowWindowWithWindowNumber) const;

    // The windows on screen, front to back, bounds in points.
    QList<TRWindowEntry> onScreenWindowList() const;
    // A window's picture with the windows below it, over its bounds (for the stored list).
    std::shared_ptr<TRImage> windowImageWithWindowsBelow(const TRWindowEntry& entry);
    TRWindowStorage& windowStorage() { return m_storage; }

private:
    using Desktop = TRDesktopGeometry::Desktop;

    Desktop desktop() const;
    // Pixels of a rectangle in top-left points, through the screen that holds it; null (and the
    // reason reported) on failure.
    QImage grabPoints(const QRectF& topLeftPoints, const Desktop& desktop);
    QImage grabDevice(const QRect& deviceRect);
    QImage displayImage(const TRScreenInfo& screen);
    std::shared_ptr<TRImage> windowScreen(quint32 windowNumber, bool andMouse);
    std::shared_ptr<TRImage> ownWindowScreen(quint32 windowNumber);
    std::shared_ptr<TRImage> croppedScreen(const QRectF& area, const TRScreenInfo& screen, const Desktop& desktop);
    std::shared_ptr<TRImage> croppedScreenFromAllDisplays(const QRectF& area, const QPointF& origin,
                                                          const Desktop& desktop);
    // Draws the pointer into the image, whose top-left corner shows the point given (top-left
    // points); only when the whole pointer fits, if asked.
    std::shared_ptr<TRImage> withCursor(const std::shared_ptr<TRImage>& image, const QPointF& imageTopLeft,
                                        const Desktop& desktop, bool onlyWhenInside);
    QString titleFor(const std::optional<QString>& itemName) const;
    void reportFailure(const TRError& error);

    Environment m_env;
    TRDesktopGeometry m_geometry;
    TRScreenPermission* m_permission = nullptr;
    TRWindowStorage m_storage;
    TRWindowLookup m_lookup;
    mutable std::recursive_mutex m_lock;
    TRFrozenDesktop m_frozen;
    TRDelayedCapture m_delayed;
};
