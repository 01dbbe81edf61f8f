#include "capture/TRCroppedController.h"

#include "capture/TRAreaRecorder.h"
#include "capture/TRCaptureFeedback.h"
#include "capture/TRCaptureNotifications.h"
#include "capture/TRFullscreenWindow.h"
#include "capture/TRMulSelectionView.h"
#include "capture/TRScreenMaker.h"
#include "capture/TRSelectionGeometry.h"
#include "capture/TRSelectionSession.h"
#include "capture/TRWindowCast.h"
#include "foundation/ColorHelpers.h"
#include "foundation/TRGeometry.h"
#include "foundation/TRStrings.h"
#include "image/PasteboardHelpers.h"
#include "image/TRImage.h"
#include "image/TRImageEditorLink.h"
#include "settings/TRSettingsManager.h"
#include "settings/TRSettingsWindowLink.h"

#include <QClipboard>
#include <QCursor>
#include <QLoggingCategory>

#include <algorithm>
#include <cmath>
#include <limits>

namespace TRCroppedControllerDetail {

Q_LOGGING_CATEGORY(selectionLog, "tavrilen.selection")

using namespace std::chrono_literals;

// A frozen selection opens once the status menu has closed.
constexpr std::chrono::milliseconds frozenOpenDelay{150};
// The display gives a window's pixels as the screen shows them, so a picked window is read once
// the overlays have left it and it has drawn itself again, as areas are.
constexpr std::chrono::milliseconds windowShotDelay{200};
constexpr std::chrono::milliseconds areaShotDelay{200};
constexpr std::chrono::milliseconds frozenShotDelay{100};
constexpr std::chrono::milliseconds afterCountdownDelay{100};

QString rectText(const QRectF& r)
{
    return QStringLiteral("{{%1, %2}, {%3, %4}}").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// A frozen selection looks windows up in the list stored with its picture.
TRScreenMaker::WindowList windowList(const TRCaptureRequest& request)
{
    return request.frozen ? TRScreenMaker::WindowList::Stored : TRScreenMaker::WindowList::Live;
}

} // namespace TRCroppedControllerDetail

using namespace TRCroppedControllerDetail;
using TRSelectionGeometry::floatRect;

TRCroppedController::TRCroppedController(Environment environment)
    : m_env(std::move(environment))
    , m_shots(TRSelectionShots::Environment{m_env.screenMaker, m_env.settings, m_env.titles, m_env.feedback})
    // The keys act through the controller only while it lives; its end turns them off.
    , m_keys(m_env.hotkeys, TRSelectionKeys::Actions{[this](int dx, int dy) {
                                                         const auto self = keepAlive();
                                                         movePointer(dx, dy);
                                                     },
                                                     [this] {
                                                         const auto self = keepAlive();
                                                         _cancelCrop();
                                                     },
                                                     [this] {
                                                         const auto self = keepAlive();
                                                         copyColor();
                                                     }})
    , m_input(m_keys, TRSelectionInput::Handlers{[this] {
                                                     if (m_phase == Phase::Pressed)
                                                         reselect();
                                                 },
                                                 [this] { spacebarDOWN(); }, [this] { spacebarUP(); }})
    , m_overlays(TRFullscreenWindow::Environment{m_env.screenMaker, m_env.settings, m_env.notifications,
                                                 m_env.scheduler, m_env.session},
                 *this, &m_input)
    , m_countdown(m_env.scheduler, m_overlays)
    , m_windowPick(TRSelectionWindowPick::Environment{m_env.screenMaker, m_shots, m_overlays, m_env.settingsWindow})
{
    m_env.notifications.addObserver(TRNotificationName::cropOneMoreTime, this, [this](auto&&...) {
        // Only the selection that is open starts again.
        if (isOpen())
            cancelScreenAndRunNewOne();
    });
}

TRCroppedController::~TRCroppedController()
{
    m_env.notifications.removeObserver(this);
    for (TRScheduler::TimerId id : m_pending)
        m_env.scheduler.cancel(id);
}

TRCroppedControllerDelegate* TRCroppedController::delegate() const
{
    return m_delegate;
}

void TRCroppedController::setDelegate(TRCroppedControllerDelegate* delegate)
{
    m_delegate = delegate;
}

void TRCroppedController::setCroppedStarted(bool started)
{
    if (started && m_phase == Phase::Open)
        m_phase = Phase::Pressed;
    else if (!started && m_phase == Phase::Pressed)
        m_phase = Phase::Open;
}

bool TRCroppedController::isOpen() const
{
    return m_phase == Phase::Open || m_phase == Phase::Pressed || m_phase == Phase::CountingDown;
}

std::shared_ptr<TRCroppedController> TRCroppedController::keepAlive()
{
    return weak_from_this().lock();
}

void TRCroppedController::later(std::chrono::milliseconds delay, std::function<void()> work, bool holdsController)
{
    // Work that must finish (a capture, a countdown, giving the input back) keeps the controller
    // alive; the set-up of open overlays does not: an owner that drops an open selection ends it,
    // and the destructor cancels what is pending.
    auto self = holdsController ? keepAlive() : nullptr;
    auto id = std::make_shared<TRScheduler::TimerId>(0);
    *id = m_env.scheduler.singleShot(delay, [this, self, id, work = std::move(work)] {
        m_pending.erase(*id);
        work();
    });
    m_pending.insert(*id);
}

void TRCroppedController::tellMade(const std::shared_ptr<TRImage>& image)
{
    if (m_delegate)
        m_delegate->croppedMade(image);
}

void TRCroppedController::tellCancelled()
{
    if (m_delegate)
        m_delegate->croppedCancelled();
}

// ---------------------------------------------------------------------------------------------
// The end

void TRCroppedController::finish(TRSelectionOutcome outcome)
{
    const auto self = keepAlive();
    if (m_phase == Phase::Finished)
        return;
    m_phase = Phase::Finished;
    m_countdown.stop();
    closeOverlays();
    m_env.screenMaker.releaseCroppingResources();
    m_env.session.setSelectionActive(false);
    switch (outcome.kind) {
    case TRSelectionOutcome::Kind::Cancelled:
        if (!outcome.work) {
            tellCancelled();
            break;
        }
        later(outcome.delay, [this, work = std::move(outcome.work)] {
            work();
            m_env.screenMaker.releaseCroppingResources();
            tellCancelled();
        });
        break;
    case TRSelectionOutcome::Kind::ImageAfterCancel:
        tellCancelled();
        [[fallthrough]];
    case TRSelectionOutcome::Kind::Image:
        later(outcome.delay, [this, outcome] { deliver(outcome); });
        break;
    case TRSelectionOutcome::Kind::Recording:
        if (m_delegate)
            m_delegate->croppedRecordVideoRect(outcome.area);
        if (m_env.recorder)
            m_env.recorder->recordArea(outcome.area);
        tellCancelled();
        break;
    }
}

void TRCroppedController::deliver(const TRSelectionOutcome& outcome)
{
    // The picture may come long after the selection closed (a window cast's frame, the desktop's
    // screenshot), when the owner has let the selection go: the delivery keeps it until then.
    const TRSelectionOutcome::Deliver to
        = [self = keepAlive(), given = outcome.deliver](const std::shared_ptr<TRImage>& image) {
              if (given)
                  given(image);
              else if (self)
                  self->tellMade(image);
          };
    if (outcome.makeLater) {
        outcome.makeLater(to);
        return;
    }
    if (!outcome.make) {
        to(nullptr);
        return;
    }
    if (!outcome.readsScreens) {
        to(outcome.make());
        return;
    }
    // Where the desktop hands out its pixels on request, the picture is asked for first; a
    // capture given up is delivered without a picture, as a failed one is.
    m_env.screenMaker.whenScreensReady([make = outcome.make, to] { to(make()); }, [to] { to(nullptr); });
}

TRSelectionOutcome::Deliver TRCroppedController::closingMenus()
{
    // The status menu closes an open menu before the picture reaches it.
    return [this](const std::shared_ptr<TRImage>& image) {
        m_env.notifications.post(TRNotificationName::closeStatusBarMenus);
        tellMade(image);
    };
}

void TRCroppedController::closeOverlays()
{
    releaseMouseAndKey();
    m_keys.turnOff(false);
    m_overlays.close();
}

void TRCroppedController::closeCroppingWindows()
{
    const auto self = keepAlive();
    closeOverlays();
    m_countdown.stop();
    m_env.session.setSelectionActive(false);
    if (isOpen())
        m_phase = Phase::Idle;
}

// ---------------------------------------------------------------------------------------------
// Geometry

QPointF TRCroppedController::pointerLocation() const
{
    return TRGeometry::flipped(QPointF(QCursor::pos()), m_env.screenMaker.flipHeight());
}

QPointF TRCroppedController::selectionPoint(const QPointF& location, double yLess) const
{
    return TRSelectionGeometry::selectionPoint(location, m_origin, yLess);
}

QPointF TRCroppedController::unionCorner() const
{
    const QList<TRScreenInfo> screens = m_env.screenMaker.screens();
    if (screens.isEmpty())
        return {};
    float x = std::numeric_limits<float>::max();
    float y = std::numeric_limits<float>::max();
    for (const TRScreenInfo& screen : screens) {
        const QRectF frame = m_env.screenMaker.frameOf(screen);
        x = std::min(x, float(frame.x()));
        y = std::min(y, float(frame.y()));
    }
    return QPointF(x, y);
}

void TRCroppedController::feedMagnifier(const QPointF& point)
{
    // The stored picture starts at the union corner of the screens.
    const QPointF p = point + m_origin - unionCorner();
    m_env.screenMaker.storeScaledAreaInX(int(p.x()), int(p.y()));
}

QRectF TRCroppedController::selection()
{
    return m_gesture.selection(m_input.shift());
}

QRectF TRCroppedController::selectedRectOf(const TRFullscreenWindow* window) const
{
    return m_overlays.selectedRectOf(window);
}

int TRCroppedController::windowsCount() const
{
    return m_overlays.count();
}

QRectF TRCroppedController::getFinalRect()
{
    return m_finalRect;
}

void TRCroppedController::spaceBarAction()
{
    qCDebug(selectionLog) << "space bar";
}

void TRCroppedController::test()
{
    m_env.session.setWaitsForOverlays(true);
}

void TRCroppedController::setPrevCropSettingsRect(const QRectF& rect, bool isWindow, bool withTimer, quint32 windowID)
{
    m_shots.rememberPrevious(rect, isWindow, withTimer, windowID);
}

// ---------------------------------------------------------------------------------------------
// Opening

void TRCroppedController::startCrop(const TRCaptureRequest& request)
{
    const auto self = keepAlive();
    m_windowPick.clearShownWindow();
    m_env.session.started(m_env.scheduler.monotonicNow());
    m_env.session.setSelectionActive(true);
    if (m_phase == Phase::Opening || isOpen())
        return;
    m_cancelled = false;
    m_request = request;
    // A desktop that hands out pictures on request shows no live screens: the selection works on
    // the still picture it gives when the selection opens.
    const bool snapshots = m_env.screenMaker.readsSnapshots();
    if (snapshots)
        m_request.frozen = true;
    if (m_request.frozen) {
        m_phase = Phase::Opening;
        later(
            frozenOpenDelay,
            [this, snapshots] {
                if (m_phase != Phase::Opening)
                    return;
                if (!snapshots) {
                    initCroppedScreenShot2();
                    return;
                }
                std::weak_ptr<TRCroppedController> weak = weak_from_this();
                m_env.screenMaker.whenScreensReady(
                    [weak] {
                        if (auto self = weak.lock(); self && self->m_phase == Phase::Opening)
                            self->initCroppedScreenShot2();
                    },
                    [weak] {
                        if (auto self = weak.lock(); self && self->m_phase == Phase::Opening)
                            self->finish(TRSelectionOutcome::cancelled());
                    });
            },
            false);
        return;
    }
    initCroppedScreenShot2();
}

void TRCroppedController::initCroppedScreenShot2()
{
    if (isOpen())
        return;
    // No overlays over a screen that cannot be captured: the user hears why instead.
    if (const QString refusal = m_env.screenMaker.captureRefusal(); !refusal.isEmpty()) {
        m_env.feedback.showError(QStringLiteral("Screen capture failed"), refusal);
        finish(TRSelectionOutcome::cancelled());
        return;
    }
    const QList<TRScreenInfo> screens = m_env.screenMaker.screens();
    if (screens.isEmpty()) {
        // Nothing to select on (no display, or capture refused in this session).
        finish(TRSelectionOutcome::cancelled());
        return;
    }
    m_phase = Phase::Open;
    // The overlays show the stored picture where the desktop cannot show through them.
    if (m_request.frozen || m_env.settings.appearanceShowMagni() || !m_env.screenMaker.hasCompositor())
        m_env.screenMaker.storeMultipleScreen();
    m_origin = m_env.screenMaker.frameOf(screens.first()).topLeft();
    const QPointF pointer = selectionPoint(pointerLocation(), 0.001);
    m_overlays.open(screens, m_origin, int(pointer.x()), int(pointer.y()), m_env.recorder != nullptr);
    holdInput();
    later(
        0ms, [this] { _shadowInit(); }, false);
}

void TRCroppedController::holdInput()
{
    m_keys.turnOn();
    m_input.setActive(true);
    m_overlays.holdInput();
    m_hiddenCursor = std::make_unique<TRCursorManager::HiddenCursor>(m_env.cursor);
}

void TRCroppedController::releaseMouseAndKey()
{
    later(0ms, [this] {
        m_hiddenCursor.reset();
        m_input.setActive(false);
        // Esc and Shift+Esc stay: they cancel a countdown.
        m_keys.turnOff(true);
        m_overlays.releaseInput();
        spacebarUP();
    });
}

void TRCroppedController::_shadowInit()
{
    if (m_cancelled || !isOpen())
        return;
    if (m_env.settings.appearanceShowMagni())
        feedMagnifier(selectionPoint(pointerLocation()));
    if (!m_request.frozen && m_env.screenMaker.hasCompositor()) {
        // The live desktop shows through, once the overlays are there.
        later(
            250ms, [this] { clearBackgroundsWhenOpen(); }, false);
        return;
    }
    _setScreens();
}

void TRCroppedController::clearBackgroundsWhenOpen()
{
    if (m_cancelled)
        return;
    if (m_env.session.waitsForOverlays() && m_overlays.isEmpty())
        return later(
            250ms, [this] { clearBackgroundsWhenOpen(); }, false);
    _setScreens();
}

void TRCroppedController::_setScreens()
{
    const bool live = !m_request.frozen && m_env.screenMaker.hasCompositor();
    const QPointF corner = unionCorner();
    const QList<TRScreenInfo> screens = m_env.screenMaker.screens();
    for (std::size_t i = 0; i < std::size_t(m_overlays.count()); ++i) {
        if (m_cancelled)
            return;
        if (live || i >= std::size_t(screens.size())) {
            m_overlays.setScreen(i, nullptr);
            continue;
        }
        const QRectF frame = m_env.screenMaker.frameOf(screens.at(qsizetype(i)));
        m_overlays.setScreen(i, m_env.screenMaker.makeCroppedScreensFromCache(frame.translated(-corner)));
    }
}

// ---------------------------------------------------------------------------------------------
// Pointer

void TRCroppedController::croppedScreenMoved(const QPointF& location)
{
    const auto self = keepAlive();
    const QPointF point = selectionPoint(location);
    QRectF window;
    const bool highlight = m_env.settings.appearanceHighlight();
    if (highlight)
        window = m_env.screenMaker.windowRectAtPoint(TRGeometry::flipped(location, m_env.screenMaker.flipHeight()),
                                                     windowList(m_request));
    if (m_env.settings.appearanceShowMagni())
        feedMagnifier(point);
    m_gesture.moved(point);
    m_overlays.setX(int(point.x()), int(point.y()));
    if (highlight)
        m_overlays.highlightArea(window);
    m_finalRect = window;
}

void TRCroppedController::croppedScreenStarted(const QPointF& location)
{
    const auto self = keepAlive();
    if (m_phase != Phase::Open)
        return;
    // A modifier pressed before the first move redraws the selection of the one point.
    m_gesture.pressed(location, selectionPoint(location));
    if (m_gesture.stillSinceOpen())
        reselect();
    m_phase = Phase::Pressed;
}

void TRCroppedController::croppedScreenDragged(const QPointF& location)
{
    const auto self = keepAlive();
    const QPointF point = selectionPoint(location);
    if (m_gesture.followWhole(point, m_origin)) {
        reselect();
        m_overlays.setX(int(m_gesture.p1().x()), int(m_gesture.p1().y()));
    }
    m_gesture.dragTo(point);
    if (m_phase == Phase::Pressed)
        reselect();
}

void TRCroppedController::croppedScreenSpacePressed(const QPointF& location)
{
    m_gesture.spaceReported(location, m_origin);
}

void TRCroppedController::croppedScreenSpaceUnpressed(const QPointF& location)
{
    (void)location;
}

void TRCroppedController::spacebarDOWN()
{
    // Taken as drag points are, so that the selection moves by whole points and keeps its size.
    m_gesture.spaceDown(selectionPoint(pointerLocation()) + m_origin);
}

void TRCroppedController::spacebarUP()
{
    m_gesture.spaceUp();
}

void TRCroppedController::movePointer(int dx, int dy)
{
    // Top-left coordinates: up is y less the step.
    const QPoint to = QCursor::pos() + QPoint(dx, dy);
    QCursor::setPos(to);
    const QPointF location = TRGeometry::flipped(QPointF(to), m_env.screenMaker.flipHeight());
    if (m_phase == Phase::Pressed)
        croppedScreenDragged(location);
    else
        croppedScreenMoved(location);
}

void TRCroppedController::reselect()
{
    const auto self = keepAlive();
    QRectF rect = selection();
    if (const std::optional<quint32> shown = m_windowPick.shownWindow()) {
        const auto entry = m_env.screenMaker.windowInfoWithNumber(*shown);
        if (!entry) {
            finish(TRSelectionOutcome::cancelled());
            return;
        }
        // The desktop's bottom-left coordinates, then the selection's.
        rect = TRGeometry::flipped(QRectF(entry->bounds), m_env.screenMaker.flipHeight()).translated(-m_origin);
    }
    if (m_env.settings.appearanceShowMagni())
        feedMagnifier(m_gesture.p3());
    m_overlays.selectArea(rect, TRSelectionGeometry::cornerCode(m_gesture.p1(), m_gesture.p2()));
}

// ---------------------------------------------------------------------------------------------
// Cancelling

void TRCroppedController::cancelCrop()
{
    const auto self = keepAlive();
    m_env.session.setSelectionActive(false);
    m_cancelled = true;
    if (m_phase != Phase::CountingDown)
        _cancelCrop();
}

void TRCroppedController::_cancelCrop()
{
    const auto self = keepAlive();
    m_env.session.setSelectionActive(false);
    m_cancelled = true;
    if (m_phase != Phase::Idle)
        finish(TRSelectionOutcome::cancelled());
}

void TRCroppedController::cancelScreenAndRunNewOne()
{
    later(0ms, [this] { _cancelCrop(); });
    later(1s, [this] { startCrop(m_request); });
}

// ---------------------------------------------------------------------------------------------
// Colour

void TRCroppedController::copyColor()
{
    const auto self = keepAlive();
    const QPointF pointer = selectionPoint(pointerLocation(), 0.001);
    auto copy = [this, pointer] {
        feedMagnifier(pointer);
        const QColor color = m_env.screenMaker.color();
        if (m_env.clipboard)
            TRPasteboard::insertColor(*m_env.clipboard, color);
        const QString hex = TRColor::RGBString(color);
        if (TRStrings::getSystemLanguage() == 1)
            m_env.feedback.showConfirmation(QStringLiteral("Цвет #%1").arg(hex), QStringLiteral(" скопирован в буфер"));
        else
            m_env.feedback.showConfirmation(
                TRStrings::format(QStringLiteral("TRNotification"), QStringLiteral("TRColorCopiedFormatString"), {hex}),
                TRStrings::text(QStringLiteral("TRNotification"), QStringLiteral("TRColorCopiedFormatString2")));
    };
    if (m_env.screenMaker.storedMultipleScreen()) {
        copy();
        finish(TRSelectionOutcome::cancelled());
        return;
    }
    // Without a stored picture the screens are read once the overlays have left them.
    finish(TRSelectionOutcome::cancelledAfter(windowShotDelay, [this, copy] {
        m_env.screenMaker.storeMultipleScreen();
        copy();
    }));
}

// ---------------------------------------------------------------------------------------------
// Countdown

void TRCroppedController::beginCountdown(std::function<void()> finished)
{
    m_phase = Phase::CountingDown;
    m_countdown.start([self = keepAlive(), finished = std::move(finished)] { finished(); });
    releaseMouseAndKey();
}

void TRCroppedController::beginWindowCountdown(std::function<void()> finished)
{
    beginCountdown(std::move(finished));
    // The selection as such is over; the picture comes later, through croppedMade().
    tellCancelled();
}

// ---------------------------------------------------------------------------------------------
// Previous area

TRSelectionOutcome TRCroppedController::previousArea(const QRectF& rect, bool andAttach,
                                                     std::chrono::milliseconds delay)
{
    const bool isWindow = m_env.settings.prevCropIsWindow();
    const quint32 windowID = quint32(m_env.settings.prevCropWindowID());
    if (isWindow && m_env.windowCast) {
        TRWindowCast* cast = m_env.windowCast;
        auto deliverCast = [this, andAttach](const std::shared_ptr<TRImage>& image) {
            if (!image) {
                if (m_env.editor)
                    m_env.editor->showALittle();
                return;
            }
            if (andAttach) {
                if (m_env.editor) {
                    m_env.editor->_insertScreenshot(image);
                    m_env.editor->showALittle();
                }
            } else if (m_env.imageAction) {
                m_env.imageAction(image);
            }
        };
        TRSelectionOutcome outcome = TRSelectionOutcome::imageLater(
            delay,
            [this, cast](TRSelectionOutcome::Deliver to) {
                m_shots.playShutter();
                cast->captureWindow(std::move(to));
            },
            deliverCast);
        outcome.kind = TRSelectionOutcome::Kind::ImageAfterCancel;
        return outcome;
    }
    auto make = [this, rect, isWindow, windowID] {
        m_shots.playShutter();
        if (isWindow)
            return m_env.screenMaker.makeWindowScreen(windowID);
        // The rectangle is in desktop coordinates; the capture measures from the corner of all
        // screens.
        return m_env.screenMaker.makeCroppedScreens(rect, unionCorner(), true);
    };
    auto deliver = [this, andAttach, isWindow](const std::shared_ptr<TRImage>& image) {
        if (isWindow && !image) {
            if (m_env.editor)
                m_env.editor->showALittle();
            return;
        }
        if (andAttach) {
            if (m_env.editor && image) {
                m_env.editor->_insertScreenshot(image);
                m_env.editor->showALittle();
            }
        } else if (m_env.imageAction) {
            m_env.imageAction(image);
        }
    };
    return TRSelectionOutcome::imageAfterCancel(delay, make, deliver);
}

void TRCroppedController::capturePrevRect(const QRectF& rect, bool andAttach)
{
    const auto self = keepAlive();
    if (m_env.editor)
        m_env.editor->hideALittle();
    finish(previousArea(rect, andAttach, areaShotDelay));
}

void TRCroppedController::capturePrevWithTimerAtRect(const QRectF& rect, bool andAttach)
{
    const auto self = keepAlive();
    releaseMouseAndKey();
    if (m_env.settings.appearanceShowMagni())
        feedMagnifier(m_gesture.p3());
    if (m_overlays.isEmpty())
        initCroppedScreenShot2();
    if (m_overlays.isEmpty())
        return;
    m_overlays.selectArea(rect.translated(-m_origin), TRSelectionGeometry::cornerCode(m_gesture.p1(), m_gesture.p2()));
    if (m_env.editor)
        m_env.editor->hideALittle();
    beginCountdown(
        [this, rect, andAttach] { finish(previousArea(rect, andAttach, afterCountdownDelay + areaShotDelay)); });
}

// ---------------------------------------------------------------------------------------------
// Release

bool TRCroppedController::isWindowClick(const QPointF& pickPoint, const QPointF& p2) const
{
    return std::abs(pickPoint.x() - p2.x()) < 4 && std::abs(pickPoint.y() - p2.y()) < 4;
}

bool TRCroppedController::recordsVideo()
{
    return m_input.alt() && m_env.recorder && m_delegate && m_delegate->croppedRespondsToVideo();
}

void TRCroppedController::postCroppedArea(const QString& text)
{
    m_env.notifications.post(QStringLiteral("Cropped Area"), nullptr, {{QStringLiteral("text"), text}});
}

void TRCroppedController::croppedScreenEnded(const QPointF& location)
{
    const auto self = keepAlive();
    if (m_phase != Phase::Open && m_phase != Phase::Pressed)
        return;
    m_gesture.released(location);
    m_windowPick.clearShownWindow();
    if (!m_env.session.acceptEnd(m_env.scheduler.monotonicNow())) {
        finish(TRSelectionOutcome::cancelled());
        return;
    }
    if (m_phase != Phase::Pressed) {
        // A release without a press in this selection: the overlays stay.
        m_env.session.setSelectionActive(false);
        return;
    }
    // The selection reaches the release point, however fast the pointer got there.
    croppedScreenDragged(location);
    if (m_phase != Phase::Pressed)
        return;

    const TRSelectionOverlays::Extremes extremes = m_overlays.extremes();
    const QRectF leftView = extremes.left ? extremes.left->view()->getRect() : QRectF();
    const QRectF bottomView = extremes.bottom ? extremes.bottom->view()->getRect() : QRectF();
    const QRectF shown = floatRect(leftView.x(), bottomView.y(), leftView.width(), bottomView.height());
    const bool zero = shown.x() == 0 && shown.y() == 0 && shown.width() == 0 && shown.height() == 0;
    QSizeF size(leftView.width(), bottomView.height());
    m_finalRect = shown;
    if (!zero && (shown.width() > 3 || shown.height() > 3)) {
        m_finalRect = selection();
        size = m_finalRect.size();
    } else if (zero) {
        size = selection().size();
    }
    m_request.timed = m_request.timed || m_input.command();
    // A timed capture sounds when it is taken.
    if (!m_request.timed)
        m_shots.playShutter();
    const QPointF selectionOrigin = m_origin;
    m_releasePoint = selectionPoint(location) + selectionOrigin;
    postCroppedArea(QStringLiteral("CropRect : %1\nmouseRect : %2").arg(rectText(m_finalRect), rectText(selection())));
    // From here on, points are measured from the corner of all screens.
    m_origin = extremes.corner;

    const QPointF p1 = m_gesture.p1() + selectionOrigin;
    const bool small = size.width() <= 3 && size.height() <= 3;
    const QPointF pickPoint = small && m_releasePoint.x() != 0 && m_releasePoint.y() != 0 ? m_releasePoint : p1;
    const bool windowPick = m_env.settings.appearanceShotOnClick() && isWindowClick(pickPoint, m_releasePoint)
                            && leftView.width() < 4 && bottomView.height() < 4;
    if (!windowPick) {
        endArea(m_overlays.selectedRectOf(extremes.left), m_overlays.selectedRectOf(extremes.bottom));
        return;
    }

    if (m_env.windowCast) {
        if (!endCastWindowPick())
            m_phase = Phase::Open;
        return;
    }

    // A click: the window under it.
    const std::optional<TRScreenInfo> clickScreen = m_shots.screenAt(location);
    postCroppedArea(QStringLiteral("Window click"));
    const TRSelectionWindowPick::Click click = m_windowPick.clickAt(pickPoint, clickScreen);
    if (m_request.timed)
        startTimedWindowPick(click);
    else
        finish(m_windowPick.now(click, recordsVideo()));
}

void TRCroppedController::startTimedWindowPick(const TRSelectionWindowPick::Click& click)
{
    // The window is shown with the countdown, then captured with the pointer.
    if (!m_env.screenMaker.windowInfoWithNumber(click.window)) {
        finish(TRSelectionOutcome::cancelled());
        return;
    }
    if (click.onOverlay && click.below == 0) {
        // The bare background of a desktop without a desktop window: its screen, as the
        // desktop window would give.
        const std::optional<TRScreenInfo> screen = m_windowPick.clickScreen();
        if (!screen) {
            finish(TRSelectionOutcome::cancelled());
            return;
        }
        const QRectF frame = m_env.screenMaker.frameOf(*screen).translated(-m_origin);
        m_overlays.selectArea(frame, TRSelectionGeometry::cornerCode(m_gesture.p1(), m_gesture.p2()));
        beginWindowCountdown([this] { finish(m_windowPick.screenAfterCountdown(closingMenus())); });
        return;
    }
    const QPointF pointerTopLeft = TRGeometry::flipped(pointerLocation(), m_env.screenMaker.flipHeight());
    const quint32 windowNumber = m_windowPick.aim(click, pointerTopLeft, windowList(m_request));
    const QRectF window = TRGeometry::flipped(
        m_env.screenMaker.windowRectAtPoint(pointerTopLeft, windowList(m_request)), m_env.screenMaker.flipHeight());
    m_gesture.span(window.topLeft() - m_origin, window.bottomRight() - m_origin);
    reselect();
    if (m_phase == Phase::Finished)
        return; // the window went away
    setPrevCropSettingsRect(QRectF(), true, true, windowNumber);
    beginWindowCountdown([this] { finish(m_windowPick.afterCountdown(closingMenus())); });
}

bool TRCroppedController::endCastWindowPick()
{
    TRWindowCast* cast = m_env.windowCast;
    if (!cast->castsWindows()) {
        // The desktop gives no program one window: the user hears it and selects an area instead.
        m_env.feedback.showError(QStringLiteral("Window capture unavailable"), TRWindowCast::unavailableText());
        return false;
    }
    postCroppedArea(QStringLiteral("Window click"));
    // The desktop's chooser names the window (once; then the same one while it lasts).
    setPrevCropSettingsRect(QRectF(), true, false, 0);
    finish(TRSelectionOutcome::imageLater(
        windowShotDelay, [cast](TRSelectionOutcome::Deliver deliver) { cast->captureWindow(std::move(deliver)); }));
    return true;
}

void TRCroppedController::endArea(const QRectF& leftRect, const QRectF& bottomRect)
{
    // What the leftmost and the lowest overlay reported, from the corner of all screens.
    const QRectF area
        = floatRect(leftRect.x() + m_origin.x(), bottomRect.y() + m_origin.y(), leftRect.width(), bottomRect.height());
    const QPointF corner = m_origin;

    if (recordsVideo()) {
        finish(TRSelectionOutcome::recording(area));
        return;
    }
    if (m_request.frozen) {
        const auto image = m_env.screenMaker.makeCroppedScreensFromCache(area.translated(-corner));
        setPrevCropSettingsRect(area, false, false, 0);
        const QPointF release = m_releasePoint;
        finish(TRSelectionOutcome::image(frozenShotDelay, [this, image, release] {
                   return m_shots.renamed(image, release);
               }).fromStillPicture());
        return;
    }
    // A live area is named after the window under the middle of the press and the release.
    const QPointF titlePoint = (m_gesture.pressLocation() + m_gesture.releaseLocation()) / 2;
    if (m_request.timed) {
        // The overlays keep the selection and count down; Esc still cancels.
        setPrevCropSettingsRect(area, false, true, 0);
        beginCountdown([this, area, corner, titlePoint] {
            finish(TRSelectionOutcome::image(
                afterCountdownDelay,
                [this, area, corner, titlePoint] {
                    m_shots.playShutter();
                    return m_shots.area(area, corner, true, titlePoint);
                },
                closingMenus()));
        });
        return;
    }
    setPrevCropSettingsRect(area, false, false, 0);
    finish(TRSelectionOutcome::image(
        areaShotDelay, [this, area, corner, titlePoint] { return m_shots.area(area, corner, false, titlePoint); },
        closingMenus()));
}
