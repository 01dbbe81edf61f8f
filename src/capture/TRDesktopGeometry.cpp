#include "capture/TRDesktopGeometry.h"

#include "foundation/TRGeometry.h"
#include "platform/TRScreenSource.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QThread>

#include <algorithm>

TRDesktopGeometry::TRDesktopGeometry(TRScreenSource& screens)
    : m_screens(screens)
{
}

TRDesktopGeometry::Desktop TRDesktopGeometry::desktop() const
{
    Desktop d;
    d.screens = m_screens.screens();
    if (!d.screens.isEmpty()) {
        const QRectF main = d.screens.first().frame();
        d.flip = main.y() + main.height();
    }
    return d;
}

QList<TRScreenInfo> TRDesktopGeometry::screens() const
{
    return m_screens.screens();
}

qreal TRDesktopGeometry::flipHeight() const
{
    return desktop().flip;
}

QRectF TRDesktopGeometry::frameOf(const TRScreenInfo& screen) const
{
    return TRGeometry::flipped(screen.frame(), flipHeight());
}

QScreen* TRDesktopGeometry::qtScreenFor(const TRScreenInfo& screen)
{
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app || QThread::currentThread() != app->thread())
        return nullptr;
    for (QScreen* candidate : QGuiApplication::screens())
        if (candidate->name() == screen.name)
            return candidate;
    return nullptr;
}

double TRDesktopGeometry::largestFactor(const Desktop& desktop)
{
    double factor = 1.0;
    for (const TRScreenInfo& screen : desktop.screens)
        factor = std::max<double>(factor, screen.devicePixelRatio);
    return factor;
}

QRect TRDesktopGeometry::desktopDeviceRect(const Desktop& desktop)
{
    QRect all;
    for (const TRScreenInfo& screen : desktop.screens)
        all = all.united(screen.geometry);
    return all;
}

const TRScreenInfo* TRDesktopGeometry::screenAt(const QPointF& topLeftPoint, const Desktop& desktop)
{
    for (const TRScreenInfo& screen : desktop.screens)
        if (screen.frame().contains(topLeftPoint))
            return &screen;
    return desktop.screens.isEmpty() ? nullptr : &desktop.screens.first();
}

QRectF TRDesktopGeometry::toPoints(const QRect& deviceRect, const Desktop& desktop)
{
    const TRScreenInfo* screen = nullptr;
    for (const TRScreenInfo& candidate : desktop.screens)
        if (candidate.geometry.contains(deviceRect.center()))
            screen = &candidate;
    if (!screen)
        return QRectF(deviceRect);
    return QRectF(screen->toPoints(deviceRect.topLeft()), QSizeF(deviceRect.size()) / screen->devicePixelRatio);
}

TRWindowEntry TRDesktopGeometry::inPoints(TRWindowEntry entry, const Desktop& desktop)
{
    entry.bounds = toPoints(entry.bounds, desktop).toRect();
    return entry;
}
