#pragma once

#include "capture/TRFullscreenWindow.h"
#include "platform/TRScreenInfo.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QRectF>

#include <cstdint>
#include <memory>
#include <vector>

class TRFullscreenWindowDelegate;
class TRImage;

// The overlay windows of one area selection, one per screen: opened together, told together what
// to draw, and closed together. Each overlay reports its selected rectangle (in its own
// coordinates); only the rectangles of these overlays are kept. The first overlay takes the
// pointer and the keyboard once the display shows it.
class TRSelectionOverlays : public QObject {
public:
    // The leftmost and the lowest overlay; their corners make the union corner of all screens.
    struct Extremes {
        TRFullscreenWindow* left = nullptr;
        TRFullscreenWindow* bottom = nullptr;
        QPointF corner;
    };

    // delegate: receives the overlays' calls. inputFilter: sees the overlays' key and mouse
    // events first.
    TRSelectionOverlays(TRFullscreenWindow::Environment environment, TRFullscreenWindowDelegate& delegate,
                        QObject* inputFilter);
    ~TRSelectionOverlays() override;
    TRSelectionOverlays(const TRSelectionOverlays&) = delete;
    TRSelectionOverlays& operator=(const TRSelectionOverlays&) = delete;

    // One overlay per screen. origin: the selection's origin (desktop points, bottom-left);
    // x, y: the pointer in selection points.
    void open(const QList<TRScreenInfo>& screens, const QPointF& origin, int x, int y, bool offersRecording);
    // Gives up a held press and leaves the screens.
    void close();
    bool isEmpty() const { return m_windows.empty(); }
    int count() const { return int(m_windows.size()); }
    const std::vector<std::unique_ptr<TRFullscreenWindow>>& windows() const { return m_windows; }

    // Drawing orders, in selection coordinates.
    void setX(int x, int y);
    void selectArea(const QRectF& rect, std::int32_t corner);
    // rect: top-left desktop points, as the window look-ups give them.
    void highlightArea(const QRectF& rect);
    void setScreen(std::size_t index, const std::shared_ptr<TRImage>& image);
    void setFull(std::uint64_t full, std::uint64_t degrees);
    void clearTiming();

    // The first overlay holds the pointer and the keyboard, once the display shows it.
    void holdInput();
    void releaseInput();

    // Whether the window is one of these overlays.
    bool contains(quint32 windowNumber) const;
    // The rectangle an overlay reported, in its own coordinates; the zero rectangle for none.
    QRectF selectedRectOf(const TRFullscreenWindow* window) const;
    Extremes extremes() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void dismissAll();

    TRFullscreenWindow::Environment m_env;
    TRFullscreenWindowDelegate& m_delegate;
    QObject* m_inputFilter;
    std::vector<std::unique_ptr<TRFullscreenWindow>> m_windows;
    QHash<const QObject*, QRectF> m_selectedRects;
    bool m_wantsInput = false;
};
