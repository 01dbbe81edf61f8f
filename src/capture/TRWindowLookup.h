#pragma once

#include "platform/TRWindowEntry.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <optional>

class TRDesktopGeometry;
class TRWindowSource;
class TRWindowStorage;

// Which window lies where, for the capture service: the live window list in points, the window
// that may name a capture (overlays and this program's windows passed over), and the windows a
// selection highlights, from the live list or from the list stored with a frozen desktop.
// Entries have their bounds in points, top-left origin; the points of the title and owner
// look-ups use the desktop's bottom-left origin.
class TRWindowLookup {
public:
    // Which list the look-ups by point ask: the windows on screen now, or the stored list (a
    // frozen selection's, taken with its picture).
    enum class WindowList { Live, Stored };

    // ownPid: the process whose windows are the program's own (0: none is).
    TRWindowLookup(TRWindowSource& windows, const TRDesktopGeometry& geometry, const TRWindowStorage& storage,
                   qint64 ownPid);

    bool isOwnWindow(const TRWindowEntry& entry) const;
    // The windows on screen, front to back.
    QList<TRWindowEntry> onScreenWindowList() const;
    std::optional<TRWindowEntry> windowInfoWithNumber(quint32 windowNumber) const;
    // The active window, for a name: none when it is this program's.
    std::optional<TRWindowEntry> activeWindow() const;
    std::optional<QString> activeWindowTitle() const;
    std::optional<QString> activeWindowOwner() const;
    // The top window at a point (bottom-left origin) that may name a capture.
    std::optional<TRWindowEntry> namingWindowAtPoint(const QPointF& point) const;
    std::optional<QString> windowTitleAtPoint(const QPointF& point) const;
    std::optional<QString> windowOwnerAtPoint(const QPointF& point) const;
    // Point: top-left origin. Overlays and docks are passed over. The zero rectangle or -1
    // for none.
    QRectF windowRectAtPoint(const QPointF& point, WindowList list) const;
    qint64 windowNumberAtPoint(const QPointF& point, WindowList list) const;
    QRectF windowRectWithNumber(quint32 windowNumber) const;
    // The top window at a point (bottom-left origin) below the given window (0: the top one),
    // overlays included; 0 for none.
    quint32 windowNumberAtPoint(const QPointF& point, quint32 belowWindowWithWindowNumber) const;

private:
    // The top window of the live list at a point (top-left), overlays and docks passed over.
    std::optional<TRWindowEntry> liveWindowAtPoint(const QPointF& point) const;

    TRWindowSource& m_windows;
    const TRDesktopGeometry& m_geometry;
    const TRWindowStorage& m_storage;
    qint64 m_ownPid = 0;
};
