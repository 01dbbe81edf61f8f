#pragma once

#include "capture/TRWindowInfo.h"
#include "platform/TRWindowEntry.h"

#include <QList>
#include <QPointF>
#include <QRectF>

#include <memory>
#include <mutex>

class TRImage;
class TRScreenMaker;

// The stored window list: pictures and bounds of the windows on screen at one moment, front to
// back, which the window look-ups of a frozen selection use instead of the live list.
// Empty until storeWindows() and again after releaseResources().
class TRWindowStorage {
public:
    explicit TRWindowStorage(TRScreenMaker& screenMaker);

    // Stores the rectangle and fills the list from the windows on screen.
    void storeWindows(const QRectF& rect);
    void _storeWindows();
    // One stored window from a window of the live list (bounds in points).
    std::shared_ptr<TRWindowInfo> getWindow(const TRWindowEntry& entry);

    // Points with the top-left origin of the window list.
    QRectF windowRectByPixel(const QPointF& point) const;
    qint64 windowNumberByPixel(const QPointF& point) const;
    // Points with the bottom-left origin, within the stored rectangle. A null text for none; the
    // program's own windows are passed over (they never name a capture).
    QString windowTitleByPixel(const QPointF& point) const;
    QString windowOwnerByPixel(const QPointF& point) const;
    std::shared_ptr<TRImage> windowScreenshotByPixel(const QPointF& point);

    void releaseResources();

    QList<std::shared_ptr<TRWindowInfo>> windows() const { return m_windows; }
    QRectF rect() const { return m_rect; }

private:
    // The top window at the point; with `naming`, the top one that is not the program's own.
    std::shared_ptr<TRWindowInfo> windowAt(const QPointF& point, bool naming = false) const;

    TRScreenMaker& m_screenMaker;
    std::mutex m_mutex;
    QList<std::shared_ptr<TRWindowInfo>> m_windows;
    QRectF m_rect{0, 0, 1920, 1080};
    QPointF m_origin;
};
