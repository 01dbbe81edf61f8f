#include "capture/TRWindowLookup.h"

#include "capture/TRDesktopGeometry.h"
#include "capture/TRScreenMaker.h"
#include "capture/TRWindowStorage.h"
#include "foundation/TRGeometry.h"
#include "platform/TRWindowSource.h"

TRWindowLookup::TRWindowLookup(TRWindowSource& windows, const TRDesktopGeometry& geometry,
                               const TRWindowStorage& storage, qint64 ownPid)
    : m_windows(windows)
    , m_geometry(geometry)
    , m_storage(storage)
    , m_ownPid(ownPid)
{
}

QList<TRWindowEntry> TRWindowLookup::onScreenWindowList() const
{
    const TRDesktopGeometry::Desktop d = m_geometry.desktop();
    QList<TRWindowEntry> list = m_windows.onScreenWindows();
    for (TRWindowEntry& entry : list)
        entry = TRDesktopGeometry::inPoints(entry, d);
    return list;
}

std::optional<TRWindowEntry> TRWindowLookup::windowInfoWithNumber(quint32 windowNumber) const
{
    std::optional<TRWindowEntry> entry = m_windows.window(windowNumber);
    if (entry)
        entry = TRDesktopGeometry::inPoints(*entry, m_geometry.desktop());
    return entry;
}

bool TRWindowLookup::isOwnWindow(const TRWindowEntry& entry) const
{
    return m_ownPid != 0 && entry.ownerPid == m_ownPid;
}

std::optional<TRWindowEntry> TRWindowLookup::activeWindow() const
{
    const QList<TRWindowEntry> list = onScreenWindowList();
    auto counts = [](const TRWindowEntry& e) { return e.alpha != 0.0 && e.layer < 4; };
    // The window manager knows which window has the focus; without one, the front-most window.
    // The program's own window in front names nothing (the preferences, the webcam…).
    if (const quint32 active = m_windows.activeWindow()) {
        for (const TRWindowEntry& entry : list)
            if (entry.number == active && counts(entry))
                return isOwnWindow(entry) ? std::nullopt : std::optional<TRWindowEntry>(entry);
    }
    for (const TRWindowEntry& entry : list)
        if (counts(entry))
            return isOwnWindow(entry) ? std::nullopt : std::optional<TRWindowEntry>(entry);
    return std::nullopt;
}

std::optional<TRWindowEntry> TRWindowLookup::namingWindowAtPoint(const QPointF& point) const
{
    const QPointF topLeft = TRGeometry::flipped(point, m_geometry.flipHeight());
    for (const TRWindowEntry& entry : onScreenWindowList())
        if (QRectF(entry.bounds).contains(topLeft) && entry.name != TRScreenMaker::overlayMarkerTitle
            && !isOwnWindow(entry))
            return entry;
    return std::nullopt;
}

std::optional<QString> TRWindowLookup::activeWindowTitle() const
{
    const auto entry = activeWindow();
    if (!entry || !entry->hasName)
        return std::nullopt;
    return entry->name;
}

std::optional<QString> TRWindowLookup::activeWindowOwner() const
{
    const auto entry = activeWindow();
    if (!entry)
        return std::nullopt;
    return entry->ownerName;
}

quint32 TRWindowLookup::windowNumberAtPoint(const QPointF& point, quint32 belowWindowWithWindowNumber) const
{
    const QPointF topLeft = TRGeometry::flipped(point, m_geometry.flipHeight());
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

std::optional<QString> TRWindowLookup::windowTitleAtPoint(const QPointF& point) const
{
    const auto entry = namingWindowAtPoint(point);
    if (!entry || !entry->hasName)
        return std::nullopt;
    return entry->name;
}

std::optional<QString> TRWindowLookup::windowOwnerAtPoint(const QPointF& point) const
{
    const auto entry = namingWindowAtPoint(point);
    if (!entry)
        return std::nullopt;
    return entry->ownerName;
}

std::optional<TRWindowEntry> TRWindowLookup::liveWindowAtPoint(const QPointF& point) const
{
    for (const TRWindowEntry& entry : onScreenWindowList()) {
        if (entry.name == TRScreenMaker::overlayMarkerTitle || entry.isDock())
            continue;
        const QRect b = entry.bounds;
        if (b.x() <= point.x() && point.x() <= b.x() + b.width() && b.y() <= point.y()
            && point.y() <= b.y() + b.height())
            return entry;
    }
    return std::nullopt;
}

QRectF TRWindowLookup::windowRectAtPoint(const QPointF& point, WindowList list) const
{
    if (list == WindowList::Stored)
        return m_storage.windowRectByPixel(point);
    const auto entry = liveWindowAtPoint(point);
    return entry ? QRectF(entry->bounds) : QRectF();
}

qint64 TRWindowLookup::windowNumberAtPoint(const QPointF& point, WindowList list) const
{
    if (list == WindowList::Stored)
        return m_storage.windowNumberByPixel(point);
    const auto entry = liveWindowAtPoint(point);
    return entry ? qint64(entry->number) : -1;
}

QRectF TRWindowLookup::windowRectWithNumber(quint32 windowNumber) const
{
    for (const TRWindowEntry& entry : onScreenWindowList()) {
        if (entry.name == TRScreenMaker::overlayMarkerTitle || entry.isDock())
            continue;
        if (entry.number == windowNumber)
            return QRectF(entry.bounds);
    }
    return {};
}
