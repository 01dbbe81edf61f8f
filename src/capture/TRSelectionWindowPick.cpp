#include "capture/TRSelectionWindowPick.h"

#include "capture/TRSelectionOverlays.h"
#include "capture/TRSelectionShots.h"
#include "foundation/TRGeometry.h"
#include "image/TRImage.h"
#include "settings/TRSettingsWindowLink.h"

#include <algorithm>
#include <iterator>

namespace TRSelectionWindowPickDetail {

// The display gives a window's pixels as the screen shows them, so a picked window is read once
// the overlays have left it and it has drawn itself again.
constexpr std::chrono::milliseconds pickShotDelay{200};
constexpr std::chrono::milliseconds pickAfterCountdownDelay{100};

// Titles of the program's own windows.
const QString ownWindowTitles[] = {QStringLiteral("Zemla |"), QStringLiteral("Tavrilen |")};

} // namespace TRSelectionWindowPickDetail

using namespace TRSelectionWindowPickDetail;

TRSelectionWindowPick::TRSelectionWindowPick(Environment environment)
    : m_env(environment)
{
}

bool TRSelectionWindowPick::isOverlay(quint32 windowNumber) const
{
    if (windowNumber == 0)
        return false;
    if (m_env.overlays.contains(windowNumber))
        return true;
    const auto entry = m_env.screenMaker.windowInfoWithNumber(windowNumber);
    return entry && entry->name == TRScreenMaker::overlayMarkerTitle;
}

TRSelectionWindowPick::Click TRSelectionWindowPick::clickAt(const QPointF& pickPoint,
                                                            const std::optional<TRScreenInfo>& screen)
{
    m_clickScreen = screen;
    m_pickPoint = pickPoint;
    Click click;
    click.window = m_env.screenMaker.windowNumberAtPoint(pickPoint, 0);
    click.onOverlay = isOverlay(click.window);
    click.below = click.window ? m_env.screenMaker.windowNumberAtPoint(pickPoint, click.window) : 0;
    return click;
}

TRSelectionOutcome TRSelectionWindowPick::now(const Click& click, bool recordsVideo) const
{
    const std::optional<TRScreenInfo> screen = m_clickScreen;
    const quint32 n = click.onOverlay ? click.below : click.window;
    if (n == 0) {
        // The bare background of a desktop without a desktop window: what a click on the
        // desktop window gives, the screen under the click.
        return TRSelectionOutcome::imageAfterCancel(pickShotDelay,
                                                    [this, screen] { return m_env.shots.screen(screen); });
    }
    const auto entry = m_env.screenMaker.windowInfoWithNumber(n);

    if (recordsVideo) {
        if (!entry)
            return TRSelectionOutcome::cancelled();
        return TRSelectionOutcome::recording(
            TRGeometry::flipped(QRectF(entry->bounds), m_env.screenMaker.flipHeight()));
    }

    const QString title = entry && entry->hasName ? entry->name : QString();
    if (std::any_of(std::begin(ownWindowTitles), std::end(ownWindowTitles),
                    [&](const QString& own) { return title.contains(own); })) {
        // One of the program's own windows: the preferences come forward for it.
        return TRSelectionOutcome::imageAfterCancel(pickShotDelay, [this, n] {
            if (m_env.settingsWindow)
                m_env.settingsWindow->makeWindowFocus();
            m_env.shots.rememberPrevious(QRectF(), true, false, n);
            return m_env.screenMaker.makeWindowScreen(n);
        });
    }

    if (TRSelectionShots::isDesktop(entry)) {
        // The desktop: the whole screen under the click.
        return TRSelectionOutcome::imageAfterCancel(pickShotDelay,
                                                    [this, screen] { return m_env.shots.screen(screen); });
    }

    m_env.shots.rememberPrevious(QRectF(), true, false, n);
    return TRSelectionOutcome::image(pickShotDelay, [this, n, screen] { return m_env.shots.window(n, false, screen); });
}

quint32 TRSelectionWindowPick::aim(const Click& click, const QPointF& pointerTopLeft, TRScreenMaker::WindowList list)
{
    m_pickWindowNumber = click.window;
    m_shownWindow = click.below;
    if (click.onOverlay) {
        m_windowNumber = click.below;
    } else {
        const qint64 under = m_env.screenMaker.windowNumberAtPoint(pointerTopLeft, list);
        m_windowNumber = under > 0 ? quint32(under) : 0;
    }
    return m_windowNumber;
}

TRSelectionOutcome TRSelectionWindowPick::afterCountdown(const TRSelectionOutcome::Deliver& deliver)
{
    // The overlays may have been what lay under the pointer: the window below them is meant.
    if (isOverlay(m_windowNumber))
        m_windowNumber = m_env.screenMaker.windowNumberAtPoint(m_pickPoint, m_pickWindowNumber);
    if (m_windowNumber == 0)
        return TRSelectionOutcome::cancelled();
    const quint32 number = m_windowNumber;
    const std::optional<TRScreenInfo> screen = m_clickScreen;
    if (TRSelectionShots::isDesktop(m_env.screenMaker.windowInfoWithNumber(number))) {
        return TRSelectionOutcome::imageAfterCancel(pickAfterCountdownDelay, [this, number, screen] {
            m_env.shots.playShutter();
            m_env.shots.rememberPrevious(QRectF(), true, false, number);
            return m_env.shots.screen(screen);
        });
    }
    return TRSelectionOutcome::image(
        pickAfterCountdownDelay,
        [this, number, screen] {
            m_env.shots.playShutter();
            return m_env.shots.window(number, true, screen);
        },
        deliver);
}

TRSelectionOutcome TRSelectionWindowPick::screenAfterCountdown(const TRSelectionOutcome::Deliver& deliver) const
{
    const std::optional<TRScreenInfo> screen = m_clickScreen;
    return TRSelectionOutcome::image(
        pickAfterCountdownDelay,
        [this, screen] {
            m_env.shots.playShutter();
            return m_env.shots.screen(screen);
        },
        deliver);
}
