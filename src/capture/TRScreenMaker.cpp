#include "capture/TRScreenMaker.h"

#include "capture/DSCaptureData.h"
#include "capture/TRCaptureFeedback.h"
#include "capture/TRCaptureGeometry.h"
#include "capture/TRCaptureNotifications.h"
#include "capture/TRDelayedScreenDelegate.h"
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
#include "image/TRPngEncoder.h"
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
#include <atomic>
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

// Failures to make the magnifier picture in a row, for the whole process.
std::atomic<int> magnifierFailures{0};

constexpr int magnifierSize = 120;
constexpr int magnifierSourceSize = 15;

} // namespace TRScreenMakerDetail

using namespace TRScreenMakerDetail;

const QString TRScreenMaker::overlayMarkerTitle = QStringLiteral("5f0c2b8e41d7a39c6e02f4b1d8a75c93e6b04f2a");

TRScreenMaker::TRScreenMaker(Environment environment)
    : m_env(environment)
    , m_storage(*this)
{
}

TRScreenMaker::~TRScreenMaker()
{
    // The shared service outlives the application object; windows cannot be destroyed then.
    if (!QCoreApplication::instance())
        (void)m_counterWindow.release();
    if (m_screenTimer)
        m_env.scheduler.cancel(m_screenTimer);
    if (m_observesCounter)
        m_env.notifications.removeObserver(m_counterObservation);
}

// ---------------------------------------------------------------------------------------------
// Screens and geometry

TRScreenMaker::Desktop TRScreenMaker::desktop() const
{
    Desktop d;
    d.screens = m_env.screens.screens();
    if (!d.screens.isEmpty()) {
        const QRectF main = d.screens.first().frame();
        d.flip = main.y() + main.height();
    }
    return d;
}

QList<TRScreenInfo> TRScreenMaker::screens() const
{
    return m_env.screens.screens();
}

qreal TRScreenMaker::flipHeight() const
{
    return desktop().flip;
}

QRectF TRScreenMaker::frameOf(const TRScreenInfo& screen) const
{
    return TRGeometry::flipped(screen.frame(), flipHeight());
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
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app || QThread::currentThread() != app->thread())
        return nullptr;
    for (QScreen* candidate : QGuiApplication::screens())
        if (candidate->name() == screen.name)
            return candidate;
    return nullptr;
}

double TRScreenMaker::largestFactor(const Desktop& desktop)
{
    double factor = 1.0;
    for (const TRScreenInfo& screen : desktop.screens)
        factor = std::max<double>(factor, screen.devicePixelRatio);
    return factor;
}

double TRScreenMaker::largestBackingScaleFactor() const
{
    return largestFactor(desktop());
}

QRect TRScreenMaker::desktopDeviceRect(const Desktop& desktop)
{
    QRect all;
    for (const TRScreenInfo& screen : desktop.screens)
        all = all.united(screen.geometry);
    return all;
}

const TRScreenInfo* TRScreenMaker::screenAt(const QPointF& topLeftPoint, const Desktop& desktop) const
{
    for (const TRScreenInfo& screen : desktop.screens)
        if (screen.frame().contains(topLeftPoint))
            return &screen;
    return desktop.screens.isEmpty() ? nullptr : &desktop.screens.first();
}

QRectF TRScreenMaker::toPoints(const QRect& deviceRect, const Desktop& desktop) const
{
    const TRScreenInfo* screen = nullptr;
    for (const TRScreenInfo& candidate : desktop.screens)
        if (candidate.geometry.contains(deviceRect.center()))
            screen = &candidate;
    if (!screen)
        return QRectF(deviceRect);
    return QRectF(screen->toPoints(deviceRect.topLeft()), QSizeF(deviceRect.size()) / screen->devicePixelRatio);
}

TRWindowEntry TRScreenMaker::inPoints(TRWindowEntry entry, const Desktop& desktop) const
{
    entry.bounds = toPoints(entry.bounds, desktop).toRect();
    return entry;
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
    const TRScreenInfo* screen = screenAt(topLeftPoints.center(), desktop);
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
    const QRect all = desktopDeviceRect(d);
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
    const std::optional<TRWindowEntry> active = activeWindow();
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
    const TRWindowEntry entry = inPoints(*listed, d);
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
    const double s = largestFactor(d);
    const QRect all = desktopDeviceRect(d);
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
    Desktop d = desktop();
    if (d.screens.isEmpty())
        return;
    if (d.screens.size() > 10)
        d.screens = d.screens.mid(0, 10);
    float minX = 2147483648.0f;
    float minY = 2147483648.0f;
    for (const TRScreenInfo& screen : d.screens) {
        const QRectF frame = TRGeometry::flipped(screen.frame(), d.flip);
        minX = std::min(minX, float(frame.x()));
        minY = std::min(minY, float(frame.y()));
    }
    float unionWidth = 0;
    float unionHeight = 0;
    for (const TRScreenInfo& screen : d.screens) {
        const QRectF frame = TRGeometry::flipped(screen.frame(), d.flip);
        unionWidth = std::max(unionWidth, float(frame.x() + frame.width() - minX));
        unionHeight = std::max(unionHeight, float(frame.y() + frame.height() - minY));
    }
    const double s = largestFactor(d);
    auto data = DSCaptureData::data();
    std::shared_ptr<TRImage> stored;
    if (d.screens.size() >= 2) {
        QImage composed(QSizeF(unionWidth * s, unionHeight * s).toSize(), QImage::Format_RGB32);
        if (composed.isNull())
            return;
        composed.fill(Qt::black);
        QPainter painter(&composed);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        for (const TRScreenInfo& screen : d.screens) {
            const QImage pixels = displayImage(screen);
            if (pixels.isNull())
                return;
            const QRectF frame = TRGeometry::flipped(screen.frame(), d.flip);
            // Placed as in the desktop, whose bottom-left corner is the picture's.
            const QRectF place(frame.x() - minX, frame.y() - minY, frame.width(), frame.height());
            const QRectF top = TRGeometry::flipped(place, unionHeight);
            painter.drawImage(QRectF(top.x() * s, top.y() * s, top.width() * s, top.height() * s), pixels);
        }
        painter.end();
        stored = std::make_shared<TRImage>(composed, QSizeF(unionWidth, unionHeight));
    } else {
        const QImage raw = displayImage(d.screens.first());
        if (raw.isNull())
            return;
        data->addimageRef(raw);
        // Data kept in memory for the selection, never a file: the quickest level does.
        data->addCaptureData(TRPngEncoder::encode(raw, 0, 1));
        const QSizeF size = QSizeF(desktopDeviceRect(d).size()) / s;
        if (s > 1.0 || data->count() == 0)
            stored = std::make_shared<TRImage>(raw, size);
        else
            stored = std::make_shared<TRImage>(data->imageAtIndex(0), size);
    }
    std::lock_guard lock(m_storedMutex);
    m_mulScreenshot = stored;
    m_captureData = data;
}

std::shared_ptr<TRImage> TRScreenMaker::storedMultipleScreen() const
{
    std::lock_guard lock(m_storedMutex);
    return m_mulScreenshot;
}

std::shared_ptr<DSCaptureData> TRScreenMaker::captureData() const
{
    std::lock_guard lock(m_storedMutex);
    return m_captureData;
}

void TRScreenMaker::storeScaledAreaInX(int x, int y)
{
    std::unique_lock lock(m_storedMutex);
    for (;;) {
        if (m_magni.isNull())
            m_magni = QImage(magnifierSize, magnifierSize, QImage::Format_RGB32);
        if (!m_magni.isNull())
            break;
        // Fewer than four failures before this one: try again at once.
        if (magnifierFailures.fetch_add(1) + 1 < 5) {
            m_color = QColor();
            continue;
        }
        lock.unlock();
        m_env.feedback.showError(QStringLiteral("Magnifier failed"),
                                 QStringLiteral("Failed to init Crop screenshot\nPlease, contact developers."));
        releaseCroppingResources();
        m_env.notifications.post(TRNotificationName::cropOneMoreTime);
        return;
    }
    m_magni.fill(QColor::fromRgbF(244 / 255.0, 244 / 255.0, 244 / 255.0));
    if (m_mulScreenshot && !m_mulScreenshot->bitmap().isNull()) {
        // The 15-point square around the pointer, each point an 8 × 8 block; no smoothing.
        QImage source = m_mulScreenshot->bitmap();
        const double s = double(source.width()) / m_mulScreenshot->size().width();
        source.setDevicePixelRatio(1.0);
        const QRectF square = TRGeometry::flipped(QRectF(x - 7, y - 7, magnifierSourceSize, magnifierSourceSize),
                                                  m_mulScreenshot->size().height());
        const QRectF wanted(square.x() * s, square.y() * s, square.width() * s, square.height() * s);
        const QRectF available = wanted.intersected(QRectF(source.rect()));
        if (!available.isEmpty()) {
            const double k = magnifierSize / wanted.width();
            const QRectF target((available.x() - wanted.x()) * k, (available.y() - wanted.y()) * k,
                                available.width() * k, available.height() * k);
            QPainter painter(&m_magni);
            painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
            painter.drawImage(target, source, available);
        }
    }
    const int c = int(double(m_magni.width()) / magnifierSize * 60);
    m_color = m_magni.pixelColor(c, c);
    magnifierFailures = 0;
}

QImage TRScreenMaker::scaledArea() const
{
    std::lock_guard lock(m_storedMutex);
    return m_magni;
}

QColor TRScreenMaker::color() const
{
    std::lock_guard lock(m_storedMutex);
    return m_color;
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
    {
        std::lock_guard lock(m_storedMutex);
        m_mulScreenshot.reset();
        m_captureData.reset();
        m_magni = QImage();
        m_color = QColor();
    }
    m_storage.releaseResources();
}

// ---------------------------------------------------------------------------------------------
// Delayed captures

void TRScreenMaker::makeMultipleScreenAfter(int seconds, QObject* delegate)
{
    scheduleDelayed(seconds, delegate, true);
}

void TRScreenMaker::makeFullScreenAfter(int seconds, QObject* delegate)
{
    scheduleDelayed(seconds, delegate, false);
}

void TRScreenMaker::scheduleDelayed(int seconds, QObject* delegate, bool allScreens)
{
    std::lock_guard lock(m_lock);
    if (m_screenTimer) {
        m_env.scheduler.cancel(m_screenTimer);
        m_screenTimer = 0;
    }
    if (!m_counterWindow)
        createCounterWindow();
    m_counterWindow->startCounting();
    // The picture is taken half a second before the delay ends, once the countdown is gone.
    const float delay = std::max(0.0f, float(seconds) - 0.5f);
    QPointer<QObject> target(delegate);
    m_screenTimer = m_env.scheduler.singleShot(trSeconds(delay), [this, target, allScreens] {
        {
            std::lock_guard lock(m_lock);
            m_screenTimer = 0;
        }
        whenScreensReady(
            [this, target, allScreens] {
                if (allScreens)
                    makeMultipleScreenWithDelegate(target.data());
                else
                    makeFullScreenWithDelegate(target.data());
            },
            [this] { m_env.notifications.post(TRNotificationName::closeStatusBarMenus); });
    });
}

void TRScreenMaker::deliverDelayed(const std::shared_ptr<TRImage>& image, QObject* delegate)
{
    // A failed capture was shown to the user; the delegate gets no picture for it.
    if (image) {
        if (auto* receiver = dynamic_cast<TRDelayedScreenDelegate*>(delegate))
            receiver->delayedScreenImage(image);
    }
    m_env.notifications.post(TRNotificationName::closeStatusBarMenus);
}

void TRScreenMaker::makeMultipleScreenWithDelegate(QObject* delegate)
{
    deliverDelayed(makeMultipleScreen(), delegate);
}

void TRScreenMaker::makeFullScreenWithDelegate(QObject* delegate)
{
    if (m_env.settings.soundEffects()) {
        m_env.log.addActivity(QStringLiteral("Play sound : makeFullScreenWithDelegate. ScreenMaker"), TR_LOG_ORIGIN);
        m_env.feedback.playSound(QStringLiteral("Grab.aif"));
    }
    deliverDelayed(makeFullScreen(), delegate);
}

void TRScreenMaker::createCounterWindow()
{
    const Desktop d = desktop();
    const QRectF main = d.screens.isEmpty() ? QRectF() : d.screens.first().frame();
    m_counterWindow = std::make_unique<TRScreenTimerViewWindow>(main, m_env.scheduler, m_env.notifications);
    if (!m_observesCounter) {
        m_observesCounter = true;
        m_counterObservation = m_env.notifications.addObserver(TRNotificationName::removeFullscreenAfterDelayCounter,
                                                               nullptr, [this](auto&&...) { stopCounter(); });
    }
}

void TRScreenMaker::stopCounter()
{
    std::lock_guard lock(m_lock);
    if (m_screenTimer) {
        m_env.scheduler.cancel(m_screenTimer);
        m_screenTimer = 0;
    }
    if (m_counterWindow)
        m_counterWindow->hide();
}

TRScreenTimerViewWindow* TRScreenMaker::counterWindow() const
{
    return m_counterWindow.get();
}

bool TRScreenMaker::hasPendingDelayedCapture() const
{
    std::lock_guard lock(m_lock);
    return m_screenTimer != 0 && m_env.scheduler.isActive(m_screenTimer);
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
    const double s = largestFactor(d);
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
    const QImage pixels = grabDevice(desktopDeviceRect(d));
    if (pixels.isNull())
        return;
    auto stored = std::make_shared<TRImage>(pixels, QSizeF(pixels.size()) / largestFactor(d));
    std::lock_guard lock(m_storedMutex);
    m_mulScreenshot = stored;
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
    return std::make_shared<TRImage>(pixels, QSizeF(pixels.size()) / largestFactor(d));
}

// ---------------------------------------------------------------------------------------------
// Window look-ups

QList<TRWindowEntry> TRScreenMaker::onScreenWindowList() const
{
    const Desktop d = desktop();
    QList<TRWindowEntry> list = m_env.windows.onScreenWindows();
    for (TRWindowEntry& entry : list)
        entry = inPoints(entry, d);
    return list;
}

std::optional<TRWindowEntry> TRScreenMaker::windowInfoWithNumber(quint32 windowNumber) const
{
    std::optional<TRWindowEntry> entry = m_env.windows.window(windowNumber);
    if (entry)
        entry = inPoints(*entry, desktop());
    return entry;
}

bool TRScreenMaker::isOwnWindow(const TRWindowEntry& entry) const
{
    return m_env.ownPid != 0 && entry.ownerPid == m_env.ownPid;
}

std::optional<TRWindowEntry> TRScreenMaker::activeWindow() const
{
    const QList<TRWindowEntry> list = onScreenWindowList();
    auto counts = [](const TRWindowEntry& e) { return e.alpha != 0.0 && e.layer < 4; };
    // The window manager knows which window has the focus; without one, the front-most window.
    // The program's own window in front names nothing (the preferences, the webcam…).
    if (const quint32 active = m_env.windows.activeWindow()) {
        for (const TRWindowEntry& entry : list)
            if (entry.number == active && counts(entry))
                return isOwnWindow(entry) ? std::nullopt : std::optional<TRWindowEntry>(entry);
    }
    for (const TRWindowEntry& entry : list)
        if (counts(entry))
            return isOwnWindow(entry) ? std::nullopt : std::optional<TRWindowEntry>(entry);
    return std::nullopt;
}

std::optional<TRWindowEntry> TRScreenMaker::namingWindowAtPoint(const QPointF& point) const
{
    const QPointF topLeft = TRGeometry::flipped(point, flipHeight());
    for (const TRWindowEntry& entry : onScreenWindowList())
        if (QRectF(entry.bounds).contains(topLeft) && entry.name != overlayMarkerTitle && !isOwnWindow(entry))
            return entry;
    return std::nullopt;
}

std::optional<QString> TRScreenMaker::activeWindowTitle() const
{
    const auto entry = activeWindow();
    if (!entry || !entry->hasName)
        return std::nullopt;
    return entry->name;
}

std::optional<QString> TRScreenMaker::activeWindowOwner() const
{
    const auto entry = activeWindow();
    if (!entry)
        return std::nullopt;
    return entry->ownerName;
}

quint32 TRScreenMaker::windowNumberAtPoint(const QPointF& point, quint32 belowWindowWithWindowNumber) const
{
    const QPointF topLeft = TRGeometry::flipped(point, flipHeight());
    bool below = belowWindowWithWindowNumber == 0;
    for (const TRWindowEntry& entry : onScreenWindowList()) {
        if (!below) {
            below = entry.number == belowWindowWithWindowNumber;
            continue;
        }
        if (QRectF(entry.bounds).contains(topLeft))
            return entry.number;
    }
    return 0;
}

std::optional<QString> TRScreenMaker::windowTitleAtPoint(const QPointF& point) const
{
    const auto entry = namingWindowAtPoint(point);
    if (!entry || !entry->hasName)
        return std::nullopt;
    return entry->name;
}

std::optional<QString> TRScreenMaker::windowOwnerAtPoint(const QPointF& point) const
{
    const auto entry = namingWindowAtPoint(point);
    if (!entry)
        return std::nullopt;
    return entry->ownerName;
}

std::optional<TRWindowEntry> TRScreenMaker::liveWindowAtPoint(const QPointF& point) const
{
    for (const TRWindowEntry& entry : onScreenWindowList()) {
        if (entry.name == overlayMarkerTitle || entry.isDock())
            continue;
        const QRect b = entry.bounds;
        if (b.x() <= point.x() && point.x() <= b.x() + b.width() && b.y() <= point.y()
            && point.y() <= b.y() + b.height())
            return entry;
    }
    return std::nullopt;
}

QRectF TRScreenMaker::windowRectAtPoint(const QPointF& point, WindowList list) const
{
    if (list == WindowList::Stored)
        return m_storage.windowRectByPixel(point);
    const auto entry = liveWindowAtPoint(point);
    return entry ? QRectF(entry->bounds) : QRectF();
}

qint64 TRScreenMaker::windowNumberAtPoint(const QPointF& point, WindowList list) const
{
    if (list == WindowList::Stored)
        return m_storage.windowNumberByPixel(point);
    const auto entry = liveWindowAtPoint(point);
    return entry ? qint64(entry->number) : -1;
}

QRectF TRScreenMaker::windowRectWithNumber(quint32 windowNumber) const
{
    for (const TRWindowEntry& entry : onScreenWindowList()) {
        if (entry.name == overlayMarkerTitle || entry.isDock())
            continue;
        if (entry.number == windowNumber)
            return QRectF(entry.bounds);
    }
    return {};
}
