#include "capture/TRWindowStorage.h"

#include "capture/TRCaptureGeometry.h"
#include "capture/TRScreenMaker.h"
#include "image/TRImage.h"

TRWindowStorage::TRWindowStorage(TRScreenMaker& screenMaker)
    : m_screenMaker(screenMaker)
{
}

void TRWindowStorage::storeWindows(const QRectF& rect)
{
    m_rect = rect;
    _storeWindows();
}

void TRWindowStorage::_storeWindows()
{
    std::lock_guard lock(m_mutex);
    m_origin = m_rect.topLeft();
    QList<std::shared_ptr<TRWindowInfo>> list;
    QList<bool> docks;
    for (const TRWindowEntry& entry : m_screenMaker.onScreenWindowList()) {
        if (entry.name == TRScreenMaker::overlayMarkerTitle)
            continue;
        list.append(getWindow(entry));
        docks.append(entry.isDock());
    }
    // Docks never hide the windows below them: each moves just before the last entry.
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (docks[i]) {
            const qsizetype to = std::max<qsizetype>(0, list.size() - 2);
            list.insert(to, list.takeAt(i));
            docks.insert(to, docks.takeAt(i));
        }
    }
    m_windows = list;
}

std::shared_ptr<TRWindowInfo> TRWindowStorage::getWindow(const TRWindowEntry& entry)
{
    auto info = std::make_shared<TRWindowInfo>();
    info->setNum(qint32(entry.number));
    info->setOwner(entry.ownerName);
    info->setFrame(QRectF(entry.bounds));
    info->setOwn(m_screenMaker.isOwnWindow(entry));
    std::shared_ptr<TRImage> image = m_screenMaker.windowImageWithWindowsBelow(entry);
    if (image) {
        image->setTitle(entry.hasName ? std::optional<QString>(entry.name) : std::nullopt);
        image->setSource(entry.ownerName);
    }
    info->setImage(image);
    return info;
}

std::shared_ptr<TRWindowInfo> TRWindowStorage::windowAt(const QPointF& point, bool naming) const
{
    for (const auto& window : m_windows)
        if (TRPointInRect(point, window->frame()) && !(naming && window->isOwn()))
            return window;
    return nullptr;
}

QRectF TRWindowStorage::windowRectByPixel(const QPointF& point) const
{
    const auto window = windowAt(point);
    return window ? window->frame() : QRectF();
}

qint64 TRWindowStorage::windowNumberByPixel(const QPointF& point) const
{
    const auto window = windowAt(point);
    return window ? window->num() : -1;
}

QString TRWindowStorage::windowTitleByPixel(const QPointF& point) const
{
    const auto window = windowAt(QPointF(point.x() + m_origin.x(), m_rect.height() - point.y() + m_origin.y()), true);
    if (!window || !window->image() || !window->image()->title())
        return {};
    return *window->image()->title();
}

QString TRWindowStorage::windowOwnerByPixel(const QPointF& point) const
{
    const auto window = windowAt(QPointF(point.x() + m_origin.x(), m_rect.height() - point.y() + m_origin.y()), true);
    if (!window || !window->image() || !window->image()->source())
        return {};
    return *window->image()->source();
}

std::shared_ptr<TRImage> TRWindowStorage::windowScreenshotByPixel(const QPointF& point)
{
    std::lock_guard lock(m_mutex);
    const auto window = windowAt(QPointF(point.x() + m_origin.x(), m_rect.height() - point.y()));
    return window ? window->image() : nullptr;
}

void TRWindowStorage::releaseResources()
{
    for (const auto& window : m_windows)
        window->setImage(nullptr);
    m_windows.clear();
}
