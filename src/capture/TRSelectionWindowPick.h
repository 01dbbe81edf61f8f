#pragma once

#include "capture/TRScreenMaker.h"
#include "capture/TRSelectionOutcome.h"
#include "platform/TRScreenInfo.h"

#include <QPointF>

#include <optional>

class TRSelectionOverlays;
class TRSelectionShots;
class TRSettingsWindowLink;

// A click in an area selection that picks the window under it, from the window list: which
// window the click meant (past the selection's own overlays), what the capture of it is at once,
// and for a timed pick the window the overlays show while counting down and the one captured
// after. Points: the desktop's, top-left origin, as the window list takes them.
class TRSelectionWindowPick {
public:
    struct Environment {
        TRScreenMaker& screenMaker;
        TRSelectionShots& shots;
        const TRSelectionOverlays& overlays;
        // Comes forward when the click is on one of the program's own windows; may be none.
        TRSettingsWindowLink* settingsWindow = nullptr;
    };

    // The windows under a click, read while the overlays are still open (a closed overlay is no
    // longer in the window list).
    struct Click {
        quint32 window = 0;
        bool onOverlay = false;
        quint32 below = 0;
    };

    explicit TRSelectionWindowPick(Environment environment);

    // One of this selection's overlays, or another selection's, marked by its title.
    bool isOverlay(quint32 windowNumber) const;
    // The click at the point, on the screen given (none when no screen holds it).
    Click clickAt(const QPointF& pickPoint, const std::optional<TRScreenInfo>& screen);
    std::optional<TRScreenInfo> clickScreen() const { return m_clickScreen; }

    // The capture of the clicked window after the shot delay; with recordsVideo the window's
    // bounds go to the recorder instead.
    TRSelectionOutcome now(const Click& click, bool recordsVideo) const;

    // A timed pick: the window under the pointer now (past the overlay clicked) is the one
    // captured when the countdown ends; answers its number, 0 for none.
    quint32 aim(const Click& click, const QPointF& pointerTopLeft, TRScreenMaker::WindowList list);
    // While set, the selection shows this window's bounds.
    std::optional<quint32> shownWindow() const { return m_shownWindow; }
    void clearShownWindow() { m_shownWindow.reset(); }
    // The capture at the end of the countdown, delivered through deliver.
    TRSelectionOutcome afterCountdown(const TRSelectionOutcome::Deliver& deliver);
    // A timed click on the bare background of a desktop without a desktop window: its screen.
    TRSelectionOutcome screenAfterCountdown(const TRSelectionOutcome::Deliver& deliver) const;

private:
    Environment m_env;
    std::optional<TRScreenInfo> m_clickScreen;
    QPointF m_pickPoint;
    quint32 m_pickWindowNumber = 0;
    std::optional<quint32> m_shownWindow;
    // The window a timed pick captures.
    quint32 m_windowNumber = 0;
};
