#include "capture/TRScreenMaker.h"

#include "capture/DSCaptureData.h"
#include "capture/TRCaptureFeedback.h"
#include "capture/TRCaptureGeometry.h"
#include "capture/TRCaptureNotifications.h"
#include "capture/TRScreenPermission.h"
#include "capture/TRScreenTimerViewWindow.h"
#include "capture/TRWindowShadow.h"
#include "foundation/TRError.h"
#include "foundation/TRFolders.h"
#include "foundation/TRGeometry.h"
#include "foundation/TRLogManager.h"
#include "foundation/TRNotificationCenter.h"
#include "image/TRFilenameTemplate.h"
#include "image/TRImage.h"
#include "platform/TRDisplaySession.h"
#include "platform/TRScreenSource.h"
#include "platform/TRWindowSource.h"
#include "settings/TRSettingsManager.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QThread>

#include <algorithm>
#include <cmath>

namespace TRScreenMakerDetail {

// Whether the rectangle a encloses the non-empty rectangle b, edges included.
bool rectContains(const QRectF& a, const QRectF& b)
{
    return !b.isEmpty() && a.x() <= b.x() && a.y() <= b.y() && a.x() + a.width() >= b.x() + b.width()
           && a.y() + a.height() >= b.y() + b.height();
}

// A new image of other pixels with the fields of the old one.
std::shared_ptr<TRImage> withBitmap(const TRImage& from, const QImage& bitmap)
{
    auto result = std::make_shared<TRImage>(bitmap, from.size());
    result->setTitle(from.title());
    result->setSource(from.source());
    result->setOwnerName(from.ownerName());
    result->setScreenID(from.screenID());
    result->setIsWindowScreen(from.isWindowScreen());
    return result;
}

} // namespace TRScreenMakerDetail

using namespace TRScreenMakerDetail;

const QString TRScreenMaker::overlayMarkerTitle = QStringLiteral("5f0c2b8e41d7a39c6e02f4b1d8a75c93e6b04f2a");

TRScreenMaker::TRScreenMaker(Environment environment)
    : m_env(environment)
    , m_geometry(m_env.screens)
    , m_storage(*this)
    , m_lookup(m_env.windows, m_geometry, m_storage, m_env.ownPid)
    , m_delayed(TRDelayedCapture::Environment{*this, m_geometry, m_env.scheduler, m_env.settings, m_env.notifications,
                                              m_env.log, m_env.feedback})
{
}

TRScreenMaker::~TRScreenMaker() = default;

// ---------------------------------------------------------------------------------------------
// Screens and geometry

TRScreenMaker::Desktop TRScreenMaker::desktop() const
{
    return m_geometry.desktop();
}

QList<TRScreenInfo> TRScreenMaker::screens() const
{
    return m_geometry.screens();
}

qreal TRScreenMaker::flipHeight() const
{
    return m_geometry.flipHeight();
}

QRectF TRScreenMaker::frameOf(const TRScreenInfo& screen) const
{
    return m_geometry.frameOf(screen);
}

bool TRScreenMaker::hasCompositor() const
{
    return m_env.screens.hasCompositor();
}

QString TRScreenMaker::captureRefusal() const
{
    return m_env.screens.refusal();
}

QScreen* TRScreenMaker::qtScreenFor(const TRScreenInfo& screen)
{
    return TRDesktopGeometry::qtScreenFor(screen);
}

double TRScreenMaker::largestBackingScaleFactor() const
{
    return TRDesktopGeometry::largestFactor(desktop());
}

void TRScreenMaker::reportFailure(const TRError& error)
{
    m_env.feedback.showError(QStringLiteral("Screen capture failed"), error.description);
}

QImage TRScreenMaker::grabDevice(const QRect& deviceRect)
{
    const TRScreenSource::Grab grab = m_env.screens.grab(deviceRect);
    if (!grab.ok()) {
        reportFailure(grab.error);
        return {};
    }
    return grab.image;
}

QImage TRScreenMaker::grabPoints(const QRectF& topLeftPoints, const Desktop& desktop)
{
    const TRScreenInfo* screen = TRDesktopGeometry::screenAt(topLeftPoints.center(), desktop);
    if (!screen) {
        reportFailure(TRError{
            QStringLiteral("TRScreenCapture"), 2, TRDisplaySession::captureRefusal(TRDisplaySession::Kind::None), {}});
        return {};
    }
    const QPointF topLeft = screen->toDevicePixels(topLeftPoints.topLeft());
    const QSizeF size = topLeftPoints.size() * screen->devicePixelRatio;
    return grabDevice(QRectF(topLeft, size).toAlignedRect());
}

QImage TRScreenMaker::displayImage(const TRScreenInfo& screen)
{
    return grabDevice(screen.geometry);
}

std::shared_ptr<TRImage> TRScreenMaker::retinaShrink(const std::shared_ptr<TRImage>& image) const
{
    if (!image)
        return nullptr;
    const double factor = largestBackingScaleFactor();
    auto copy = image->copy();
    if (factor > 1.0)
        return copy->scale(1.0 / factor, false);
    return copy;
}

QString TRScreenMaker::titleFor(const std::optional<QString>& itemName) const
{
    return m_env.titles.withItemName(itemName.value_or(QString()), QStringLiteral("image"));
}

// ---------------------------------------------------------------------------------------------
// Pictures handed out by the desktop

bool TRScreenMaker::readsSnapshots() const
{
    return m_env.screens.readsSnapshots();
}

void TRScreenMaker::whenScreensReady(std::function<void()> capture, std::function<void()> failed)
{
    if (!m_env.screens.readsSnapshots()) {
        capture();
        return;
    }
    m_env.screens.takeSnapshot([this, capture, failed](const std::optional<TRError>& failure) {
        if (!failure) {
            capture();
            m_env.screens.releaseSnapshot();
            return;
        }
        if (m_permission && TRScreenPermission::isPermissionProblem(*failure)) {
            // Told, and asked again from a window of ours; the capture waits until allowed.
            m_permission->refused(
                *failure, [this, capture, failed] { whenScreensReady(capture, failed); },
                [failed] {
                    if (failed)
                        failed();
                });
            return;
        }
        reportFailure(*failure);
        if (failed)
            failed();
    });
}

void TRScreenMaker::askPermission(std::function<void(bool allowed, const QString& why)> done)
{
    m_env.screens.askPermission([done = std::move(done)](const std::optional<TRError>& failure) {
        done(!failure, failure ? failure->description : QString());
    });
}

// ---------------------------------------------------------------------------------------------
// Captures

std::shared_ptr<TRImage> TRScreenMaker::makeFullScreen()
{
    std::lock_guard lock(m_lock);
    // The display list as it is now: the main screen may have changed since the last capture.
    const Desktop d = desktop();
    if (d.screens.isEmpty()) {
        reportFailure(TRError{
            QStringLiteral("TRScreenCapture"), 2, TRDisplaySession::captureRefusal(TRDisplaySession::Kind::None), {}});
        return nullptr;
    }
    const QImage pixels = displayImage(d.screens.first());
    if (pixels.isNull())
        return nullptr;
    return retinaShrink(std::make_shared<TRImage>(pixels));
}

std::shared_ptr<TRImage> TRScreenMaker::makeAllShot()
{
    std::lock_guard lock(m_lock);
    const Desktop d = desktop();
    const QRect all = TRDesktopGeometry::desktopDeviceRect(d);
    if (all.isEmpty()) {
        reportFailure(TRError{
            QStringLiteral("TRScreenCapture"), 2, TRDisplaySession::captureRefusal(TRDisplaySession::Kind::None), {}});
        return nullptr;
    }
    const QImage pixels = grabDevice(all);
    if (pixels.isNull())
        return nullptr;
    return std::make_shared<TRImage>(pixels);
}

std::shared_ptr<TRImage> TRScreenMaker::makeMultipleScreen()
{
    std::lock_guard lock(m_lock);
    auto shot = makeAllShot();
    if (!shot)
        return nullptr;
    // One reading of the window list names the picture and its source.
    const std::optional<TRWindowEntry> active = m_lookup.activeWindow();
    shot->setTitle(titleFor(active && active->hasName ? std::optional<QString>(active->name) : std::nullopt));
    shot->setSource(active ? std::optional<QString>(active->ownerName) : std::nullopt);
    return retinaShrink(shot);
}

std::shared_ptr<TRImage> TRScreenMaker::makeWindowScreenWithScreen(const TRScreenInfo& screen)
{
    const QImage pixels = displayImage(screen);
    if (pixels.isNull())
        return nullptr;
    auto image = retinaShrink(std::make_shared<TRImage>(pixels));
    if (!image)
        return nullptr;
    image->setTitle(QStringLiteral("Screen"));
    image->setOwnerName(QStringLiteral("Screen"));
    return image;
}

std::shared_ptr<TRImage> TRScreenMaker::makeWindowScreen(quint32 windowNumber)
{
    return windowScreen(windowNumber, false);
}

std::shared_ptr<TRImage> TRScreenMaker::makeWindowScreen(quint32 windowNumber, bool andMouse)
{
    return windowScreen(windowNumber, andMouse);
}

std::shared_ptr<TRImage> TRScreenMaker::windowScreen(quint32 windowNumber, bool andMouse)
{
    std::lock_guard lock(m_lock);
    const Desktop d = desktop();
    const bool withShadow = m_env.settings.appearanceWindowShadow();
    const std::optional<TRWindowEntry> listed = m_env.windows.window(windowNumber);
    if (!listed)
        return nullptr;
    const TRWindowEntry entry = TRDesktopGeometry::inPoints(*listed, d);
    const QRectF bounds(entry.bounds);
    if (entry.layer == TRWindowLayer::desktop && entry.hasName && entry.name.isEmpty()) {
        // The desktop itself: the screen it covers.
        for (const TRScreenInfo& screen : d.screens)
            if (rectContains(bounds, screen.frame()))
                return makeWindowScreenWithScreen(screen);
        // A blank picture would pass for a capture.
        reportFailure(TRError{QStringLiteral("TRScreenCapture"),
                              3,
                              QStringLiteral("The desktop window covers no whole screen: nothing was captured"),
                              {}});
        return nullptr;
    }
    // The window alone: its own pixels where a compositing manager keeps them, whatever covers
    // it; else what the screens show of it, which is all that can be read there.
    QImage pixels;
    QRectF covered;
    if (const std::optional<QImage> own = m_env.windows.windowPixels(windowNumber, listed->bounds)) {
        pixels = *own;
        covered = bounds;
    } else {
        for (const TRScreenInfo& screen : d.screens)
            covered = covered.united(bounds.intersected(screen.frame()));
        if (covered.isEmpty())
            return nullptr;
        pixels = grabPoints(covered, d);
    }
    if (pixels.isNull())
        return nullptr;
    // Only a picture taken at more than one pixel per point is brought to point size.
    const bool shrink = pixels.width() > (covered.width() - 1) * 2;
    QPointF imageTopLeft = covered.topLeft();
    if (withShadow) {
        pixels = TRWindowShadow::withShadow(pixels, pixels.width() / covered.width());
        imageTopLeft -= QPointF(TRWindowShadow::margins().left(), TRWindowShadow::margins().top());
    }
    auto image = std::make_shared<TRImage>(pixels);
    image->setTitle(titleFor(entry.hasName ? std::optional<QString>(entry.name) : std::nullopt));
    image->setSource(entry.ownerName);
    if (shrink) {
        image = retinaShrink(image);
        if (!image)
            return nullptr;
    }
    image->setIsWindowScreen(true);
    if (andMouse)
        image = withCursor(image, imageTopLeft, d, false);
    return image;
}

std::shared_ptr<TRImage> TRScreenMaker::ownWindowScreen(quint32 windowNumber)
{
    const Desktop d = desktop();
    const std::optional<TRWindowEntry> entry = windowInfoWithNumber(windowNumber);
    if (!entry)
        return nullptr;
    const QRectF bounds(entry->bounds);
    const QImage pixels = grabPoints(bounds, d);
    if (pixels.isNull())
        return nullptr;
    auto image = std::make_shared<TRImage>(pixels);
    image->setTitle(titleFor(entry->hasName ? std::optional<QString>(entry->name) : std::nullopt));
    image->setSource(entry->ownerName);
    if (image->size().width() > bounds.width())
        image = retinaShrink(image);
    return image;
}

std::shared_ptr<TRImage> TRScreenMaker::makeWindowScreenWithoutShadow(quint32 windowNumber)
{
    return ownWindowScreen(windowNumber);
}

std::shared_ptr<TRImage> TRScreenMaker::makeEditorScreen(quint32 windowNumber)
{
    auto image = ownWindowScreen(windowNumber);
    if (!image)
        return nullptr;
    image->setTitle(titleFor(QStringLiteral("Self screenshot")));
    image->setSource(TRFolders::productName());
    return image;
}

std::shared_ptr<TRImage> TRScreenMaker::makeCroppedScreens(const QRectF& area, const QPointF& origin, bool andMouse)
{
    std::lock_guard lock(m_lock);
    m_env.notifications.post(TRNotificationName::afterCropScreenAddMenu);
    const Desktop d = desktop();
    std::shared_ptr<TRImage> image;
    bool inOneScreen = false;
    for (const TRScreenInfo& screen : d.screens) {
        const QRectF frame = TRGeometry::flipped(screen.frame(), d.flip);
        if (rectContains(frame, TRRectOffsetByPoint(area, QPointF(0, 0)))) {
            image = croppedScreen(area, screen, d);
            inOneScreen = true;
            break;
        }
    }
    if (!inOneScreen)
        image = croppedScreenFromAllDisplays(area, origin, d);
    if (!image)
        return nullptr;
    if (andMouse)
        image = withCursor(image, TRGeometry::flipped(area, d.flip).topLeft(), d, true);
    // The window under the area's centre names the picture.
    const QPointF centre = TRRectCenterRoundedToHalf(area);
    image->setTitle(titleFor(windowTitleAtPoint(centre)));
    image->setSource(windowOwnerAtPoint(centre));
    return image;
}

std::shared_ptr<TRImage> TRScreenMaker::croppedScreen(const QRectF& area, const TRScreenInfo& screen, const Desktop& d)
{
    std::lock_guard lock(m_lock);
    const double s = screen.devicePixelRatio;
    const QRectF frame = TRGeometry::flipped(screen.frame(), d.flip);
    const double height = screen.geometry.height();
    // The area in the display's own pixels, rows counted from its top.
    const QRectF crop((area.x() - frame.x()) * s, height - (area.y() - frame.y() + area.height()) * s, area.width() * s,
                      area.height() * s);
    const QImage pixels = grabDevice(crop.translated(screen.geometry.topLeft()).toAlignedRect());
    if (pixels.isNull())
        return nullptr;
    auto image = std::make_shared<TRImage>(pixels, area.size());
    image->setScreenID(qtScreenFor(screen));
    return image;
}

std::shared_ptr<TRImage> TRScreenMaker::croppedScreenFromAllDisplays(const QRectF& area, const QPointF& origin,
                                                                     const Desktop& d)
{
    std::lock_guard lock(m_lock);
    const double s = TRDesktopGeometry::largestFactor(d);
    const QRect all = TRDesktopGeometry::desktopDeviceRect(d);
    // The area in the pixels of the picture of the whole desktop, rows counted from its top.
    const QRectF crop((area.x() - origin.x()) * s, all.height() - (area.height() + area.y() - origin.y()) * s,
                      area.width() * s, area.height() * s);
    const QImage pixels = grabDevice(crop.translated(all.topLeft()).toAlignedRect());
    if (pixels.isNull())
        return nullptr;
    return retinaShrink(std::make_shared<TRImage>(pixels));
}

std::shared_ptr<TRImage> TRScreenMaker::withCursor(const std::shared_ptr<TRImage>& image, const QPointF& imageTopLeft,
                                                   const Desktop& d, bool onlyWhenInside)
{
    const std::optional<TRCursorImage> cursor = m_env.screens.cursor();
    if (!cursor || !image || image->size().isEmpty())
        return image;
    const TRScreenInfo* screen = nullptr;
    for (const TRScreenInfo& candidate : d.screens)
        if (candidate.geometry.contains(cursor->position))
            screen = &candidate;
    const double ratio = screen ? screen->devicePixelRatio : 1.0;
    const QPointF position = screen ? screen->toPoints(cursor->position) : QPointF(cursor->position);
    const QRectF place(position - imageTopLeft - QPointF(cursor->hotSpot) / ratio,
                       QSizeF(cursor->image.size()) / ratio);
    if (onlyWhenInside && !rectContains(QRectF(QPointF(0, 0), image->size()), place))
        return image;
    QImage pixels = image->bitmap();
    const double density = double(pixels.width()) / image->size().width();
    pixels.setDevicePixelRatio(1.0);
    {
        QPainter painter(&pixels);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.scale(density, density);
        painter.drawImage(place, cursor->image);
    }
    pixels.setDevicePixelRatio(density);
    return withBitmap(*image, pixels);
}

// ---------------------------------------------------------------------------------------------
// The stored picture of all screens and the magnifier

void TRScreenMaker::storeMultipleScreen()
{
    m_frozen.store(desktop(), [this](const TRScreenInfo& screen) { return displayImage(screen); });
}

std::shared_ptr<TRImage> TRScreenMaker::storedMultipleScreen() const
{
    return m_frozen.stored();
}

std::shared_ptr<DSCaptureData> TRScreenMaker::captureData() const
{
    return m_frozen.captureData();
}

void TRScreenMaker::storeScaledAreaInX(int x, int y)
{
    if (m_frozen.storeScaledArea(x, y))
        return;
    m_env.feedback.showError(QStringLiteral("Magnifier failed"),
                             QStringLiteral("Failed to init Crop screenshot\nPlease, contact developers."));
    releaseCroppingResources();
    m_env.notifications.post(TRNotificationName::cropOneMoreTime);
}

QImage TRScreenMaker::scaledArea() const
{
    return m_frozen.scaledArea();
}

QColor TRScreenMaker::color() const
{
    return m_frozen.color();
}

std::shared_ptr<TRImage> TRScreenMaker::makeCroppedScreensFromCache(const QRectF& rect)
{
    std::lock_guard lock(m_lock);
    const auto stored = storedMultipleScreen();
    if (!stored)
        return nullptr;
    auto image = stored->cropImage(rect);
    if (!image)
        return nullptr;
    const double s = largestBackingScaleFactor();
    const QPointF p((std::round(rect.width() * 0.5) + rect.x()) / s, (std::round(rect.height() * 0.5) + rect.y()) / s);
    const QString title = m_storage.windowTitleByPixel(p);
    image->setTitle(titleFor(title.isNull() ? std::nullopt : std::optional<QString>(title)));
    const QString owner = m_storage.windowOwnerByPixel(p);
    image->setSource(owner.isNull() ? std::nullopt : std::optional<QString>(owner));
    return image;
}

void TRScreenMaker::releaseCroppingResources()
{
    m_frozen.release();
    m_storage.releaseResources();
}

// ---------------------------------------------------------------------------------------------
// Delayed captures

void TRScreenMaker::makeMultipleScreenAfter(int seconds, QObject* delegate)
{
    m_delayed.after(seconds, delegate, true);
}

void TRScreenMaker::makeFullScreenAfter(int seconds, QObject* delegate)
{
    m_delayed.after(seconds, delegate, false);
}

void TRScreenMaker::makeMultipleScreenWithDelegate(QObject* delegate)
{
    m_delayed.multipleScreenWithDelegate(delegate);
}

void TRScreenMaker::makeFullScreenWithDelegate(QObject* delegate)
{
    m_delayed.fullScreenWithDelegate(delegate);
}

void TRScreenMaker::createCounterWindow()
{
    m_delayed.createCounterWindow();
}

void TRScreenMaker::stopCounter()
{
    m_delayed.stopCounter();
}

TRScreenTimerViewWindow* TRScreenMaker::counterWindow() const
{
    return m_delayed.counterWindow();
}

bool TRScreenMaker::hasPendingDelayedCapture() const
{
    return m_delayed.isPending();
}

// ---------------------------------------------------------------------------------------------
// Operations no flow uses yet

std::shared_ptr<TRImage> TRScreenMaker::makeCroppedScreen(const QRectF& area)
{
    std::lock_guard lock(m_lock);
    const Desktop d = desktop();
    if (d.screens.isEmpty())
        return nullptr;
    const TRScreenInfo& main = d.screens.first();
    const double s = TRDesktopGeometry::largestFactor(d);
    const QRectF crop(area.x() * s, main.geometry.height() - (area.y() + area.height()) * s, area.width() * s,
                      area.height() * s);
    const QImage pixels = grabDevice(crop.translated(main.geometry.topLeft()).toAlignedRect());
    if (pixels.isNull())
        return nullptr;
    return std::make_shared<TRImage>(pixels, area.size());
}

std::shared_ptr<TRImage> TRScreenMaker::nakeWindowScreen(quint32 windowNumber)
{
    std::lock_guard lock(m_lock);
    const std::optional<TRWindowEntry> entry = windowInfoWithNumber(windowNumber);
    if (!entry)
        return nullptr;
    const QImage pixels = grabPoints(QRectF(entry->bounds), desktop());
    return pixels.isNull() ? nullptr : std::make_shared<TRImage>(pixels);
}

std::shared_ptr<TRImage> TRScreenMaker::makeWindowScreenFromCache(const QPointF& point)
{
    return m_storage.windowScreenshotByPixel(point);
}

void TRScreenMaker::storeMultipleScreenBelow(quint32 windowNumber)
{
    // Without a compositor the X server keeps no pictures of covered windows, so the windows
    // above the given one stay in the picture.
    Q_UNUSED(windowNumber);
    const Desktop d = desktop();
    const QImage pixels = grabDevice(TRDesktopGeometry::desktopDeviceRect(d));
    if (pixels.isNull())
        return;
    m_frozen.setStored(std::make_shared<TRImage>(pixels, QSizeF(pixels.size()) / TRDesktopGeometry::largestFactor(d)));
}

void TRScreenMaker::storeWindowsInRect(const QRectF& rect)
{
    m_storage.storeWindows(rect);
}

std::shared_ptr<TRImage> TRScreenMaker::windowImageWithWindowsBelow(const TRWindowEntry& entry)
{
    const Desktop d = desktop();
    const QImage pixels = grabPoints(QRectF(entry.bounds), d);
    if (pixels.isNull())
        return nullptr;
    return std::make_shared<TRImage>(pixels, QSizeF(pixels.size()) / TRDesktopGeometry::largestFactor(d));
}

// ---------------------------------------------------------------------------------------------
// Window look-ups

QList<TRWindowEntry> TRScreenMaker::onScreenWindowList() const
{
    return m_lookup.onScreenWindowList();
}

std::optional<TRWindowEntry> TRScreenMaker::windowInfoWithNumber(quint32 windowNumber) const
{
    return m_lookup.windowInfoWithNumber(windowNumber);
}

bool TRScreenMaker::isOwnWindow(const TRWindowEntry& entry) const
{
    return m_lookup.isOwnWindow(entry);
}

std::optional<QString> TRScreenMaker::activeWindowTitle() const
{
    return m_lookup.activeWindowTitle();
}

std::optional<QString> TRScreenMaker::activeWindowOwner() const
{
    return m_lookup.activeWindowOwner();
}

quint32 TRScreenMaker::windowNumberAtPoint(const QPointF& point, quint32 belowWindowWithWindowNumber) const
{
    return m_lookup.windowNumberAtPoint(point, belowWindowWithWindowNumber);
}

std::optional<QString> TRScreenMaker::windowTitleAtPoint(const QPointF& point) const
{
    return m_lookup.windowTitleAtPoint(point);
}

std::optional<QString> TRScreenMaker::windowOwnerAtPoint(const QPointF& point) const
{
    return m_lookup.windowOwnerAtPoint(point);
}

QRectF TRScreenMaker::windowRectAtPoint(const QPointF& point, WindowList list) const
{
    return m_lookup.windowRectAtPoint(point, list);
}

qint64 TRScreenMaker::windowNumberAtPoint(const QPointF& point, WindowList list) const
{
    return m_lookup.windowNumberAtPoint(point, list);
}

QRectF TRScreenMaker::windowRectWithNumber(quint32 windowNumber) const
{
    return m_lookup.windowRectWithNumber(windowNumber);
}
