#pragma once

#include <QPointF>
#include <QRectF>

#include <chrono>
#include <optional>

// What the area selections of one owner share, one after another: whether a selection is open,
// when the last one started and ended (an end within half a second of the last accepted one is
// a stray one), and what their overlays share (one press-and-release sequence for all screens,
// the last selected rectangle). The owner makes one and passes it to every selection it starts;
// times are the monotonic times of the selections' clock. Main thread only.
class TRSelectionSession {
public:
    using Time = std::chrono::milliseconds;

    // The press-and-release sequence of all overlays.
    struct Clicks {
        // An overlay showed a selection since the last overlay was created.
        bool moved = false;
        // A press was seen and its release not yet.
        bool buttonDown = false;
        // The release of this press reports no end.
        bool suppressEnd = false;
        std::optional<Time> lastPress;
        std::optional<Time> lastStart;
        std::optional<Time> lastRelease;
    };

    // What the overlay views share.
    struct Views {
        QRectF lastSelectedRect;
        // The pointer point the next drawing with a selection takes.
        QPointF pendingPoint;
        // Where the magnifier was drawn last (its frame, y upwards).
        QRectF lastMagnifierFrame;
    };

    static constexpr Time quickEnd{500};

    bool selectionActive() const { return m_selectionActive; }
    void setSelectionActive(bool active) { m_selectionActive = active; }

    std::optional<Time> lastStartTime() const { return m_lastStart; }
    void started(Time now) { m_lastStart = now; }

    // Whether an end at this time counts: not within half a second after the last one that
    // did. One that counts is remembered.
    bool acceptEnd(Time now);

    Clicks& clicks() { return m_clicks; }
    Views& views() { return m_views; }

    // Live selections then keep their overlays' backgrounds until the overlays exist.
    bool waitsForOverlays() const { return m_waitsForOverlays; }
    void setWaitsForOverlays(bool waits) { m_waitsForOverlays = waits; }

private:
    bool m_selectionActive = false;
    std::optional<Time> m_lastStart;
    std::optional<Time> m_lastEnd;
    Clicks m_clicks;
    Views m_views;
    bool m_waitsForOverlays = false;
};
