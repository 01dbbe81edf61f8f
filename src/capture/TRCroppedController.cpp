#include "capture/TRCroppedController.h"

#include "capture/TRCaptureFeedback.h"
#include "capture/TRCaptureNotifications.h"
#include "capture/TRFullscreenWindow.h"
#include "capture/TRMulSelectionView.h"
#include "capture/TRScreenMaker.h"
#include "capture/TRSelectionHotkeys.h"
#include "foundation/ColorHelpers.h"
#include "foundation/TRGeometry.h"
#include "foundation/TRLogManager.h"
#include "foundation/TRStrings.h"
#include "image/PasteboardHelpers.h"
#include "image/TRFilenameTemplate.h"
#include "image/TRImage.h"
#include "image/TRImageEditorLink.h"
#include "platform/TRKeyMapping.h"
#include "settings/TRHotkey.h"
#include "settings/TRSettingsManager.h"
#include "settings/TRSettingsWindowLink.h"

#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <limits>

namespace TRCroppedControllerDetail {

Q_LOGGING_CATEGORY(selectionLog, "tavrilen.selection")

// What all selections of the process share: one selection is open at a time, and the end of
// one must not be taken for the end of the next.
struct ProcessState {
    bool selectionActive = false;
    std::chrono::milliseconds lastStartTime{0};
    std::optional<std::chrono::milliseconds> lastEndTime;
    bool endingInProgress = false;
    QRectF finalRect;
    QPointF pressLocation;
    QPointF releaseLocation;
    bool spaceHeld = false;
    QPointF spaceAnchor;
    bool windowMode = false;
    quint32 windowModeNumber = 0;
    std::optional<TRScreenInfo> clickScreen;
    QPointF pickPoint;
    quint32 pickWindowNumber = 0;
    bool testMode = false;
};

ProcessState& processState()
{
    static ProcessState state;
    return state;
}

// Two ends of selections closer than this: the second is a stray one.
constexpr std::chrono::milliseconds quickEnd{500};
constexpr std::chrono::milliseconds countdownTickInterval{33};
// The display gives a window's pixels as the screen shows them, so a picked window is read once
// the overlays have left it and it has drawn itself again, as areas are.
constexpr std::chrono::milliseconds windowShotDelay{200};
constexpr std::int64_t startDigit = 4;
constexpr std::int64_t fullCircle = 360;

// Titles of the program's own windows.
const QString ownTitles[] = {QStringLiteral("Zemla |"), QStringLiteral("Tavrilen |")};

QString rectText(const QRectF& r)
{
    return QStringLiteral("{{%1, %2}, {%3, %4}}").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// The rectangle with each value passed through a 32-bit float, as the overlays keep them.
QRectF floatRect(double x, double y, double w, double h)
{
    return QRectF(float(x), float(y), float(w), float(h));
}

} // namespace TRCroppedControllerDetail

using namespace TRCroppedControllerDetail;

// The in-selection keys, and which of them are on now.
struct TRCroppedController::Hotkeys {
    std::shared_ptr<TRHotkey> up, cmdUp, down, cmdDown, left, cmdLeft, right, cmdRight, esc, escShift, copy;
    std::vector<std::shared_ptr<TRHotkey>> on;

    bool isOn(const std::shared_ptr<TRHotkey>& hotkey) const
    {
        return std::find(on.begin(), on.end(), hotkey) != on.end();
    }
};

TRCroppedController::TRCroppedController(Environment environment)
    : m_env(std::move(environment))
    , m_hotkeys(std::make_unique<Hotkeys>())
{
    // The keys act through the controller only while it lives; the destructor turns them off.
    auto make = [this](const char* name, std::uint16_t code, const QString& characters, std::uint64_t mask,
                       std::function<void()> action) {
        auto hotkey = std::make_shared<TRHotkey>(QString::fromLatin1(name), code, characters, mask);
        hotkey->setAction([this, action = std::move(action)] {
            const auto self = keepAlive();
            action();
        });
        return hotkey;
    };
    const std::uint64_t cmd = TRHotkey::commandMask;
    Hotkeys& k = *m_hotkeys;
    k.up = make("Up", KeyUp, QStringLiteral("↑"), 0, [this] { movePointer(0, -1); });
    k.cmdUp = make("Cmd+Up", KeyUp, QStringLiteral("↑"), cmd, [this] { movePointer(0, -5); });
    k.down = make("Down", KeyDown, QStringLiteral("↓"), 0, [this] { movePointer(0, 1); });
    k.cmdDown = make("Cmd+Down", KeyDown, QStringLiteral("↓"), cmd, [this] { movePointer(0, 5); });
    k.left = make("Left", KeyLeft, QStringLiteral("←"), 0, [this] { movePointer(-1, 0); });
    k.cmdLeft = make("Cmd+Left", KeyLeft, QStringLiteral("←"), cmd, [this] { movePointer(-5, 0); });
    k.right = make("Right", KeyRight, QStringLiteral("→"), 0, [this] { movePointer(1, 0); });
    k.cmdRight = make("Cmd+Right", KeyRight, QStringLiteral("→"), cmd, [this] { movePointer(5, 0); });
    k.esc = make("Esc", KeyEsc, QStringLiteral("Esc"), 0, [this] { _cancelCrop(); });
    k.escShift = make("Shift+Esc", KeyEsc, QStringLiteral("Shift+Esc"), TRHotkey::shiftMask, [this] { _cancelCrop(); });
    k.copy = make("Copy", KeyC, QStringLiteral("c"), cmd, [this] { copyColor(); });

    // Each controller listens for itself; only rectangles of its own overlays enter its table.
    m_env.notifications.addObserver(
        TRNotificationName::updateSelectedRect, this,
        [this](const QString&, const QObject* object, const QVariantMap& info) { catchCropData(object, info); });
    m_env.notifications.addObserver(TRNotificationName::cropOneMoreTime, this, [this](auto&&...) {
        // Only the selection that is open starts again.
        if (m_croppedInitiated)
            cancelScreenAndRunNewOne();
    });
}

TRCroppedController::~TRCroppedController()
{
    m_env.notifications.removeObserver(this);
    for (TRScheduler::TimerId id : m_pending)
        m_env.scheduler.cancel(id);
    if (m_timer)
        m_env.scheduler.cancel(m_timer);
    unregisterHotkeys(false);
    for (auto& window : m_windows) {
        window->removeEventFilter(this);
        window->view()->removeEventFilter(this);
        // It may be handling the event that led here.
        window.release()->dismiss();
    }
    m_hiddenCursor.reset();
}

TRCroppedControllerDelegate* TRCroppedController::delegate() const
{
    return m_delegate;
}

void TRCroppedController::setDelegate(TRCroppedControllerDelegate* delegate)
{
    m_delegate = delegate;
}

bool TRCroppedController::selectionActive()
{
    return processState().selectionActive;
}

bool TRCroppedController::spaceHeld()
{
    return processState().spaceHeld;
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

bool TRCroppedController::playsSound() const
{
    return m_env.settings.soundEffects();
}

// ---------------------------------------------------------------------------------------------
// Geometry

QPointF TRCroppedController::pointerLocation() const
{
    return TRGeometry::flipped(QPointF(QCursor::pos()), m_env.screenMaker.flipHeight());
}

QPointF TRCroppedController::selectionPoint(const QPointF& location, double yLess) const
{
    return QPointF(std::trunc(location.x() - m_origin.x()), std::trunc(location.y() - m_origin.y() - yLess));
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

std::int32_t TRCroppedController::cornerCode() const
{
    return 5 + (m_p2.x() > m_p1.x() ? 1 : 0) + (m_p2.y() > m_p1.y() ? 4 : 0);
}

QRectF TRCroppedController::selection()
{
    double x0 = std::trunc(std::min(m_p1.x(), m_p2.x()));
    double y0 = std::trunc(std::min(m_p1.y(), m_p2.y()));
    double width = std::trunc(std::abs(m_p1.x() - m_p2.x()));
    double height = std::trunc(std::abs(m_p1.y() - m_p2.y()));
    m_p3 = m_p2;
    if (m_shiftPressed) {
        // A square of the smaller extent, growing from the anchor towards the pointer.
        const double dx = width;
        const double dy = height;
        if (dx < dy) {
            height = dx;
            if (m_p1.y() <= m_p2.y()) {
                m_p3.setY(m_p1.y() + dx);
            } else {
                y0 = std::trunc(m_p1.y() - dx);
                m_p3.setY(y0);
            }
        } else {
            width = dy;
            if (m_p1.x() <= m_p2.x()) {
                m_p3.setX(m_p1.x() + dy);
            } else {
                x0 = std::trunc(m_p1.x() - dy);
                m_p3.setX(x0);
            }
        }
    }
    // A press and release on one point select that point.
    return QRectF(x0, y0, width + 1, height + 1);
}

QRectF TRCroppedController::selectedRectOf(const TRFullscreenWindow* window) const
{
    return m_selectedRectsByWindow.value(static_cast<const QObject*>(window));
}

int TRCroppedController::windowsCount() const
{
    return int(m_windows.size());
}

QRectF TRCroppedController::getFinalRect()
{
    return processState().finalRect;
}

void TRCroppedController::spaceBarAction()
{
    qCDebug(selectionLog) << "space bar";
}

void TRCroppedController::test()
{
    processState().testMode = true;
}

bool TRCroppedController::isOverlay(quint32 windowNumber) const
{
    if (windowNumber == 0)
        return false;
    for (const auto& window : m_windows)
        if (quint32(window->winId()) == windowNumber)
            return true;
    const auto entry = m_env.screenMaker.windowInfoWithNumber(windowNumber);
    return entry && entry->name == TRScreenMaker::overlayMarkerTitle;
}

QString TRCroppedController::titleAt(const QPointF& point) const
{
    const quint32 number = m_env.screenMaker.windowNumberAtPoint(point, 0);
    const auto entry = m_env.screenMaker.windowInfoWithNumber(number);
    return m_env.titles.withItemName(entry && entry->hasName ? entry->name : QString(), QStringLiteral("image"));
}

void TRCroppedController::setPrevCropSettingsRect(const QRectF& rect, bool isWindow, bool withTimer, quint32 windowID)
{
    TRSettingsManager& s = m_env.settings;
    s.setHasPrevCropArea(true);
    s.setPrevCropIsWindow(isWindow);
    s.setPrevRect(rect);
    s.setPrevCropWindowID(qint32(windowID));
    s.setPrevCropWithTimer(withTimer);
}

// ---------------------------------------------------------------------------------------------
// Opening

void TRCroppedController::startCrop()
{
    const auto self = keepAlive();
    ProcessState& state = processState();
    state.windowMode = false;
    std::lock_guard lock(m_lock);
    state.lastStartTime = m_env.scheduler.monotonicNow();
    if (state.selectionActive && !m_windows.empty())
        return;
    state.selectionActive = true;
    m_isCropCanceled = false;
    if (m_croppedInitiated)
        return;
    m_isCropCached = !m_env.settings.realTimeCrop();
    if (m_isCropCached)
        later(
            std::chrono::milliseconds(150), [this] { initCroppedScreenShot2(); }, false);
    else
        initCroppedScreenShot2();
}

void TRCroppedController::initCroppedScreenShot2()
{
    std::lock_guard lock(m_lock);
    if (m_croppedInitiated)
        return;
    m_croppedInitiated = true;
    m_isCropCached = !m_env.settings.realTimeCrop();
    const QList<TRScreenInfo> screens = m_env.screenMaker.screens();
    if (screens.isEmpty()) {
        // Nothing to select on (no display, or capture refused in this session).
        m_croppedInitiated = false;
        processState().selectionActive = false;
        m_env.settings.setRealTimeCrop(true);
        tellCancelled();
        return;
    }
    // The overlays show the stored picture where the desktop cannot show through them.
    if (m_isCropCached || m_env.settings.appearanceShowMagni() || !m_env.screenMaker.hasCompositor())
        m_env.screenMaker.storeMultipleScreen();
    m_origin = m_env.screenMaker.frameOf(screens.first()).topLeft();
    const QPointF pointer = selectionPoint(pointerLocation(), 0.001);
    const TRFullscreenWindow::Environment overlayEnvironment{m_env.screenMaker, m_env.settings, m_env.notifications,
                                                             m_env.scheduler};
    for (const TRScreenInfo& screen : screens) {
        auto window = std::make_unique<TRFullscreenWindow>(screen.frame().toRect(), overlayEnvironment);
        window->setCoordFix(m_env.screenMaker.frameOf(screen).topLeft() - m_origin);
        window->setDeleg(this);
        window->setX(int(pointer.x()), int(pointer.y()));
        window->setScreen(nullptr);
        window->installEventFilter(this);
        window->view()->installEventFilter(this);
        window->show();
        m_windows.push_back(std::move(window));
    }
    registerHotkeys();
    m_resoursesAllocated = true;
    grabInputWhenShown();
    m_hiddenCursor = std::make_unique<TRCursorManager::HiddenCursor>(m_env.cursor);
    later(
        std::chrono::milliseconds(0), [this] { _shadowInit(); }, false);
}

void TRCroppedController::grabInputWhenShown()
{
    if (m_windows.empty())
        return;
    TRFullscreenWindow* first = m_windows.front().get();
    QWindow* handle = first->windowHandle();
    // The display refuses a grab for a window that is not on screen yet.
    if (handle && handle->isExposed())
        first->grabInput();
    else if (handle)
        handle->installEventFilter(this);
}

void TRCroppedController::_shadowInit()
{
    if (m_isCropCanceled || !m_croppedInitiated)
        return;
    if (m_env.settings.appearanceShowMagni())
        feedMagnifier(selectionPoint(pointerLocation()));
    if (!m_isCropCached && m_env.screenMaker.hasCompositor()) {
        // The live desktop shows through, once the overlays are there.
        later(
            std::chrono::milliseconds(250), [this] { clearBackgroundsWhenOpen(); }, false);
        return;
    }
    _setScreens();
}

void TRCroppedController::clearBackgroundsWhenOpen()
{
    if (m_isCropCanceled)
        return;
    if (processState().testMode && m_windows.empty())
        return later(
            std::chrono::milliseconds(250), [this] { clearBackgroundsWhenOpen(); }, false);
    _setScreens();
}

void TRCroppedController::_setScreens()
{
    const bool live = !m_isCropCached && m_env.screenMaker.hasCompositor();
    const QPointF corner = unionCorner();
    const QList<TRScreenInfo> screens = m_env.screenMaker.screens();
    for (std::size_t i = 0; i < m_windows.size(); ++i) {
        if (m_isCropCanceled)
            return;
        if (live || i >= std::size_t(screens.size())) {
            m_windows[i]->setScreen(nullptr);
            continue;
        }
        const QRectF frame = m_env.screenMaker.frameOf(screens.at(qsizetype(i)));
        m_windows[i]->setScreen(m_env.screenMaker.makeCroppedScreensFromCache(frame.translated(-corner)));
    }
}

void TRCroppedController::registerHotkeys()
{
    Hotkeys& k = *m_hotkeys;
    for (const auto& hotkey :
         {k.up, k.down, k.left, k.cmdLeft, k.cmdRight, k.cmdUp, k.cmdDown, k.right, k.escShift, k.esc, k.copy}) {
        if (k.isOn(hotkey))
            continue;
        // Refused when another program holds the key; the overlays still get it while they
        // hold the keyboard.
        m_env.hotkeys.turnOnHotkey(*hotkey);
        k.on.push_back(hotkey);
    }
}

void TRCroppedController::unregisterHotkeys(bool keepEscape)
{
    Hotkeys& k = *m_hotkeys;
    std::vector<std::shared_ptr<TRHotkey>> kept;
    for (const auto& hotkey : k.on) {
        if (keepEscape && (hotkey == k.esc || hotkey == k.escShift)) {
            kept.push_back(hotkey);
            continue;
        }
        m_env.hotkeys.turnOffHotkey(*hotkey);
    }
    k.on = kept;
}

bool TRCroppedController::runKey(int key, Qt::KeyboardModifiers modifiers)
{
    const std::optional<std::uint16_t> code = TRKeyMapping::codeFromKey(Qt::Key(key));
    if (!code)
        return false;
    const std::uint64_t mask = TRKeyMapping::maskFromModifiers(
        modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier | Qt::MetaModifier));
    for (const auto& hotkey : m_hotkeys->on) {
        if (hotkey->code() == *code && hotkey->mask() == mask) {
            const std::function<void()> action = hotkey->action();
            if (action)
                action();
            return true;
        }
    }
    return false;
}

void TRCroppedController::readModifiers(QEvent* event)
{
    auto* input = static_cast<QInputEvent*>(event);
    Qt::KeyboardModifiers modifiers = input->modifiers();
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        // The event of a modifier key itself may not count that key yet (or still).
        const bool down = event->type() == QEvent::KeyPress;
        const auto key = static_cast<QKeyEvent*>(event)->key();
        const Qt::KeyboardModifier own = key == Qt::Key_Shift     ? Qt::ShiftModifier
                                         : key == Qt::Key_Control ? Qt::ControlModifier
                                         : key == Qt::Key_Alt     ? Qt::AltModifier
                                                                  : Qt::NoModifier;
        if (own != Qt::NoModifier)
            modifiers = down ? (modifiers | own) : (modifiers & ~Qt::KeyboardModifiers(own));
    }
    const bool shift = modifiers & Qt::ShiftModifier;
    const bool command = modifiers & Qt::ControlModifier;
    const bool alt = modifiers & Qt::AltModifier;
    const bool changed = shift != m_shiftPressed || command != m_commandPressed || alt != m_altPressed;
    m_shiftPressed = shift;
    m_commandPressed = command;
    m_altPressed = alt;
    if (changed && m_croppedStarted && event->type() != QEvent::MouseButtonRelease)
        reselect();
}

bool TRCroppedController::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Expose) {
        auto* handle = qobject_cast<QWindow*>(watched);
        if (handle && handle->isExposed()) {
            handle->removeEventFilter(this);
            if (m_resoursesAllocated && !m_windows.empty() && m_windows.front()->windowHandle() == handle)
                m_windows.front()->grabInput();
        }
        return false;
    }
    if (!m_resoursesAllocated)
        return false;
    switch (event->type()) {
    case QEvent::KeyPress: {
        readModifiers(event);
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Space) {
            if (!key->isAutoRepeat())
                spacebarDOWN();
            return true;
        }
        if (runKey(key->key(), key->modifiers()))
            return true;
        return false;
    }
    case QEvent::KeyRelease: {
        readModifiers(event);
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Space && !key->isAutoRepeat())
            spacebarUP();
        return false;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
        readModifiers(event);
        return false;
    default:
        return false;
    }
}

// ---------------------------------------------------------------------------------------------
// Pointer

void TRCroppedController::croppedScreenMoved(const QPointF& location)
{
    const auto self = keepAlive();
    m_dontMove = false;
    const QPointF point = selectionPoint(location);
    QRectF window;
    const bool highlight = m_env.settings.appearanceHighlight();
    if (highlight)
        window = m_env.screenMaker.windowRectAtPoint(TRGeometry::flipped(location, m_env.screenMaker.flipHeight()));
    if (m_env.settings.appearanceShowMagni())
        feedMagnifier(point);
    m_p1 = point;
    for (const auto& overlay : m_windows) {
        overlay->setX(int(point.x()), int(point.y()));
        if (highlight)
            overlay->highlightArea(window);
    }
    processState().finalRect = window;
}

void TRCroppedController::croppedScreenStarted(const QPointF& location)
{
    const auto self = keepAlive();
    processState().pressLocation = location;
    std::lock_guard lock(m_lock);
    if (m_dontMove) {
        // Pointer positions are whole points here, so the anchor is taken as after a move.
        m_p1 = selectionPoint(location);
        m_p2 = m_p1;
        reselect();
    } else {
        // Until the first drag the selection is the point pressed, never a corner left from
        // before (a modifier pressed now redraws it).
        m_p2 = m_p1;
    }
    m_croppedStarted = true;
}

void TRCroppedController::croppedScreenDragged(const QPointF& location)
{
    const auto self = keepAlive();
    ProcessState& state = processState();
    const QPointF point = selectionPoint(location);
    if (state.spaceHeld) {
        // The whole selection follows the pointer.
        const QPointF start = m_spaceStart - m_origin;
        m_p1 = QPointF(float(state.spaceAnchor.x()) + (float(point.x()) - float(start.x())),
                       float(state.spaceAnchor.y()) + (float(point.y()) - float(start.y())));
        reselect();
        for (const auto& overlay : m_windows)
            overlay->setX(int(m_p1.x()), int(m_p1.y()));
    }
    m_p2 = point;
    if (m_croppedStarted)
        reselect();
}

void TRCroppedController::croppedScreenSpacePressed(const QPointF& location)
{
    m_spaceStart = QPointF(location.x() - m_origin.x(), location.y() - m_origin.y() - 0.0001);
}

void TRCroppedController::croppedScreenSpaceUnpressed(const QPointF& location)
{
    (void)location;
}

void TRCroppedController::spacebarDOWN()
{
    ProcessState& state = processState();
    if (state.spaceHeld)
        return;
    state.spaceAnchor = m_p1;
    // Taken as drag points are, so that the selection moves by whole points and keeps its size.
    m_spaceStart = selectionPoint(pointerLocation()) + m_origin;
    state.spaceHeld = true;
}

void TRCroppedController::spacebarUP()
{
    processState().spaceHeld = false;
}

void TRCroppedController::movePointer(double dx, double dy)
{
    // Top-left coordinates: up is y less the step.
    const QPoint to = QCursor::pos() + QPoint(int(dx), int(dy));
    QCursor::setPos(to);
    const QPointF location = TRGeometry::flipped(QPointF(to), m_env.screenMaker.flipHeight());
    if (m_croppedStarted)
        croppedScreenDragged(location);
    else
        croppedScreenMoved(location);
}

void TRCroppedController::reselect()
{
    const auto self = keepAlive();
    ProcessState& state = processState();
    QRectF rect = selection();
    if (state.windowMode) {
        const auto entry = m_env.screenMaker.windowInfoWithNumber(state.windowModeNumber);
        if (!entry) {
            closeCroppingWindows();
            state.endingInProgress = false;
            tellCancelled();
            return;
        }
        const QRectF b(entry->bounds);
        // The desktop's bottom-left coordinates, then the selection's.
        rect = QRectF(b.x(), m_env.screenMaker.flipHeight() - b.y() - b.height(), b.width(), b.height())
                   .translated(-m_origin);
    }
    if (m_env.settings.appearanceShowMagni())
        feedMagnifier(m_p3);
    const std::int32_t corner = cornerCode();
    for (const auto& overlay : m_windows)
        overlay->selectArea(rect, corner);
}

void TRCroppedController::catchCropData(const QObject* window, const QVariantMap& userInfo)
{
    for (const auto& overlay : m_windows) {
        if (static_cast<const QObject*>(overlay.get()) == window) {
            m_selectedRectsByWindow.insert(window, userInfo.value(QStringLiteral("rect")).toRectF());
            return;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Closing and cancelling

void TRCroppedController::cancelCrop()
{
    const auto self = keepAlive();
    processState().selectionActive = false;
    m_isCropCanceled = true;
    if (!m_timer)
        _cancelCrop();
}

void TRCroppedController::_cancelCrop()
{
    const auto self = keepAlive();
    processState().selectionActive = false;
    m_isCropCanceled = true;
    stopCountdown();
    if (m_croppedInitiated) {
        tellCancelled();
        closeCroppingWindows();
        m_env.screenMaker.releaseCroppingResources();
    }
    m_env.settings.setRealTimeCrop(true);
}

void TRCroppedController::closeCroppingWindows()
{
    if (!m_croppedInitiated && !m_croppedStarted)
        return;
    processState().selectionActive = false;
    m_croppedStarted = false;
    m_croppedInitiated = false;
    releaseMouseAndKey();
    unregisterHotkeys(false);
    TRFullscreenWindow::freeClicks();
    for (auto& window : m_windows) {
        window->removeEventFilter(this);
        window->view()->removeEventFilter(this);
        // The window may be handling the event that led here.
        window.release()->dismiss();
    }
    m_windows.clear();
    m_selectedRectsByWindow.clear();
    m_env.settings.setRealTimeCrop(true);
}

void TRCroppedController::releaseMouseAndKey()
{
    later(std::chrono::milliseconds(0), [this] {
        m_hiddenCursor.reset();
        m_resoursesAllocated = false;
        // Esc and Shift+Esc stay: they cancel a countdown.
        unregisterHotkeys(true);
        for (const auto& window : m_windows)
            window->releaseInput();
        spacebarUP();
    });
}

void TRCroppedController::cancelScreenAndRunNewOne()
{
    later(std::chrono::milliseconds(0), [this] { _cancelCrop(); });
    later(std::chrono::seconds(1), [this] { startCrop(); });
}

// ---------------------------------------------------------------------------------------------
// Colour

void TRCroppedController::copyColor()
{
    const auto self = keepAlive();
    const bool live = !m_isCropCached;
    const QPointF pointer = selectionPoint(pointerLocation(), 0.001);
    const bool stored = m_env.screenMaker.storedMultipleScreen() != nullptr;
    closeCroppingWindows();
    auto finish = [this, pointer] {
        feedMagnifier(pointer);
        const QColor color = m_env.screenMaker.color();
        if (m_env.clipboard)
            TRPasteboard::insertColor(*m_env.clipboard, color);
        const QString hex = TRColor::RGBString(color);
        if (TRStrings::getSystemLanguage() == 1)
            m_env.feedback.showMessageWithTitle(QStringLiteral("Цвет #%1").arg(hex),
                                                QStringLiteral(" скопирован в буфер"));
        else
            m_env.feedback.showMessageWithTitle(
                TRStrings::format(QStringLiteral("TRNotification"), QStringLiteral("TRColorCopiedFormatString"), {hex}),
                TRStrings::text(QStringLiteral("TRNotification"), QStringLiteral("TRColorCopiedFormatString2")));
        closeCroppingWindows();
        m_env.screenMaker.releaseCroppingResources();
        tellCancelled();
    };
    if (!m_env.settings.appearanceShowMagni() && live && !stored) {
        // The screens are read once the overlays have left them.
        later(std::chrono::milliseconds(200), [this, finish] {
            m_env.screenMaker.storeMultipleScreen();
            finish();
        });
        return;
    }
    finish();
}

// ---------------------------------------------------------------------------------------------
// Countdown

void TRCroppedController::startCountdown(std::function<void()> finished)
{
    stopCountdown();
    m_full = startDigit;
    m_degs = fullCircle;
    m_countdownFinished = std::move(finished);
    auto self = keepAlive();
    m_timer = m_env.scheduler.repeating(countdownTickInterval, [this, self] { countdownTick(); });
}

void TRCroppedController::stopCountdown()
{
    if (m_timer)
        m_env.scheduler.cancel(m_timer);
    m_timer = 0;
}

void TRCroppedController::countdownTick()
{
    m_degs -= 3;
    m_full = (m_degs - 1) / 90 + 1;
    if (m_degs >= 1) {
        for (const auto& overlay : m_windows)
            overlay->setFull(std::uint64_t(m_full), std::uint64_t(m_degs));
        return;
    }
    for (const auto& overlay : m_windows)
        overlay->clearTiming();
    stopCountdown();
    closeCroppingWindows();
    m_env.screenMaker.releaseCroppingResources();
    const std::function<void()> finished = std::move(m_countdownFinished);
    m_countdownFinished = nullptr;
    if (finished)
        finished();
}

void TRCroppedController::animationTimer()
{
    ProcessState& state = processState();
    if (m_shouldCaptureWindow) {
        if (isOverlay(m_windowNumber))
            m_windowNumber = m_env.screenMaker.windowNumberAtPoint(state.pickPoint, state.pickWindowNumber);
        if (m_windowNumber == 0) {
            m_env.settings.setRealTimeCrop(true);
            state.selectionActive = false;
            state.endingInProgress = false;
            tellCancelled();
            return;
        }
        const quint32 number = m_windowNumber;
        later(std::chrono::milliseconds(100), [this, number] { delayedWindowScreenShotWithMouse(number); });
        return;
    }
    const QRectF rect = m_toShootRect;
    const QPointF origin = m_toShootOrigin;
    later(std::chrono::milliseconds(100), [this, rect, origin] { delayedCroppedScreenShot(rect, origin, true); });
}

// ---------------------------------------------------------------------------------------------
// Previous area

void TRCroppedController::capturePrevRect(const QRectF& rect, bool andAttach)
{
    const auto self = keepAlive();
    if (m_env.editor)
        m_env.editor->hideALittle();
    closeCroppingWindows();
    tellCancelled();
    later(std::chrono::milliseconds(200), [this, rect, andAttach] {
        if (playsSound())
            m_env.feedback.playSound(QStringLiteral("Grab.aif"));
        std::shared_ptr<TRImage> image;
        if (m_env.settings.prevCropIsWindow()) {
            image = m_env.screenMaker.makeWindowScreen(quint32(m_env.settings.prevCropWindowID()));
            if (!image) {
                if (m_env.editor)
                    m_env.editor->showALittle();
                return;
            }
        } else {
            // The rectangle is in desktop coordinates; the capture measures from the corner of
            // all screens.
            image = m_env.screenMaker.makeCroppedScreens(rect, unionCorner(), true);
        }
        if (andAttach) {
            if (m_env.editor && image) {
                m_env.editor->_insertScreenshot(image);
                m_env.editor->showALittle();
            }
        } else if (m_env.imageAction) {
            m_env.imageAction(image);
        }
    });
}

void TRCroppedController::capturePrevWithTimerAtRect(const QRectF& rect, bool andAttach)
{
    const auto self = keepAlive();
    releaseMouseAndKey();
    if (m_env.settings.appearanceShowMagni())
        feedMagnifier(m_p3);
    if (m_windows.empty())
        initCroppedScreenShot2();
    if (m_windows.empty())
        return;
    const std::int32_t corner = cornerCode();
    for (const auto& overlay : m_windows)
        overlay->selectArea(rect.translated(-m_origin), corner);
    if (m_env.editor)
        m_env.editor->hideALittle();
    m_shouldCaptureWindow = false;
    startCountdown([this, rect, andAttach] {
        later(std::chrono::milliseconds(100), [this, rect, andAttach] { capturePrevRect(rect, andAttach); });
    });
}

// ---------------------------------------------------------------------------------------------
// End of the selection

bool TRCroppedController::isWindowClick(const QPointF& pickPoint, const QPointF& p2) const
{
    return std::abs(pickPoint.x() - p2.x()) < 4 && std::abs(pickPoint.y() - p2.y()) < 4;
}

void TRCroppedController::postCroppedArea(const QString& text)
{
    m_env.notifications.post(QStringLiteral("Cropped Area"), nullptr, {{QStringLiteral("text"), text}});
}

void TRCroppedController::croppedScreenEnded(const QPointF& location)
{
    const auto self = keepAlive();
    ProcessState& state = processState();
    state.releaseLocation = location;
    state.windowMode = false;
    state.windowModeNumber = 0;
    if (state.endingInProgress) {
        releaseMouseAndKey();
        closeCroppingWindows();
        m_env.settings.setRealTimeCrop(true);
        return;
    }
    std::lock_guard lock(m_lock);
    state.endingInProgress = true;
    const auto now = m_env.scheduler.monotonicNow();
    if (state.lastEndTime && now >= *state.lastEndTime && now - *state.lastEndTime <= quickEnd) {
        releaseMouseAndKey();
        closeCroppingWindows();
        m_env.settings.setRealTimeCrop(true);
        state.endingInProgress = false;
        tellCancelled();
        return;
    }
    state.lastEndTime = now;

    // The leftmost and the lowest overlay; their corners make the union corner.
    TRFullscreenWindow* left = nullptr;
    TRFullscreenWindow* bottom = nullptr;
    QPointF corner;
    for (const auto& overlay : m_windows) {
        const QRectF frame = TRGeometry::flipped(QRectF(overlay->geometry()), m_env.screenMaker.flipHeight());
        if (!left || float(frame.x()) < float(corner.x())) {
            left = overlay.get();
            corner.setX(float(frame.x()));
        }
        if (!bottom || float(frame.y()) < float(corner.y())) {
            bottom = overlay.get();
            corner.setY(float(frame.y()));
        }
    }
    const QRectF leftView = left ? left->view()->getRect() : QRectF();
    const QRectF bottomView = bottom ? bottom->view()->getRect() : QRectF();
    const QRectF shown = floatRect(leftView.x(), bottomView.y(), leftView.width(), bottomView.height());
    const bool zero = shown.x() == 0 && shown.y() == 0 && shown.width() == 0 && shown.height() == 0;
    QSizeF size(leftView.width(), bottomView.height());
    state.finalRect = shown;
    if (!zero && (shown.width() > 3 || shown.height() > 3)) {
        state.finalRect = selection();
        size = state.finalRect.size();
    } else if (zero) {
        size = selection().size();
    }
    if (playsSound() && !m_commandPressed)
        m_env.feedback.playSound(QStringLiteral("Grab.aif"));
    m_p2 = QPointF(m_origin.x() + std::trunc(location.x() - m_origin.x()),
                   m_origin.y() + std::trunc(location.y() - m_origin.y() - 0.0001));
    postCroppedArea(
        QStringLiteral("CropRect : %1\nmouseRect : %2").arg(rectText(state.finalRect), rectText(selection())));
    // From here on, points are measured from the corner of all screens.
    const QPointF selectionOrigin = m_origin;
    m_origin = corner;

    if (!m_croppedStarted) {
        // A release without a press in this selection: the overlays stay, and go on drawing from
        // the first screen's corner.
        m_origin = selectionOrigin;
        m_env.settings.setRealTimeCrop(true);
        state.selectionActive = false;
        state.endingInProgress = false;
        return;
    }

    // p2 is on the desktop now; p1 is still a selection point.
    const QPointF p1 = m_p1 + selectionOrigin;
    const bool small = size.width() <= 3 && size.height() <= 3;
    const QPointF pickPoint = small && m_p2.x() != 0 && m_p2.y() != 0 ? m_p2 : p1;
    const bool windowPick = m_env.settings.appearanceShotOnClick() && isWindowClick(pickPoint, m_p2)
                            && leftView.width() < 4 && bottomView.height() < 4;
    if (!windowPick) {
        endArea(selectedRectOf(left), selectedRectOf(bottom));
        return;
    }

    // A click: the window under it.
    state.clickScreen.reset();
    for (const TRScreenInfo& screen : m_env.screenMaker.screens()) {
        const QRectF frame = m_env.screenMaker.frameOf(screen);
        if (location.x() >= frame.x() && location.x() < frame.x() + frame.width() && location.y() >= frame.y()
            && location.y() < frame.y() + frame.height()) {
            state.clickScreen = screen;
            break;
        }
    }
    postCroppedArea(QStringLiteral("Window click"));
    state.pickPoint = pickPoint;
    const quint32 n = m_env.screenMaker.windowNumberAtPoint(pickPoint, 0);
    const bool nIsOverlay = isOverlay(n);
    // Read before the overlays close: a closed overlay is no longer in the window list.
    const quint32 belowN = n ? m_env.screenMaker.windowNumberAtPoint(pickPoint, n) : 0;
    endWindowPick(n, nIsOverlay, belowN);
}

void TRCroppedController::endWindowPick(quint32 n, bool nIsOverlay, quint32 belowN)
{
    ProcessState& state = processState();
    if (m_commandPressed) {
        // Timed window capture: the window is shown with the countdown, then captured.
        const auto entry = m_env.screenMaker.windowInfoWithNumber(n);
        state.windowModeNumber = belowN;
        if (!entry) {
            closeCroppingWindows();
            state.endingInProgress = false;
            tellCancelled();
            return;
        }
        state.windowMode = true;
        const QPointF pointerTopLeft = TRGeometry::flipped(pointerLocation(), m_env.screenMaker.flipHeight());
        if (nIsOverlay) {
            m_windowNumber = belowN;
        } else {
            const qint64 under = m_env.screenMaker.windowNumberAtPoint(pointerTopLeft);
            m_windowNumber = under > 0 ? quint32(under) : 0;
        }
        state.pickWindowNumber = n;
        m_shouldCaptureWindow = true;
        m_croppedStarted = true;
        const QRectF window
            = TRGeometry::flipped(m_env.screenMaker.windowRectAtPoint(pointerTopLeft), m_env.screenMaker.flipHeight());
        m_p1 = window.topLeft() - m_origin;
        m_p2 = window.bottomRight() - m_origin;
        reselect();
        if (!state.windowMode)
            return; // the window went away and the selection was cancelled
        startCountdown([this] { animationTimer(); });
        releaseMouseAndKey();
        setPrevCropSettingsRect(QRectF(), true, true, m_windowNumber);
        state.endingInProgress = false;
        tellCancelled();
        return;
    }

    closeCroppingWindows();
    if (nIsOverlay)
        n = belowN;
    if (n == 0) {
        m_env.settings.setRealTimeCrop(true);
        state.selectionActive = false;
        state.endingInProgress = false;
        tellCancelled();
        return;
    }
    const auto entry = m_env.screenMaker.windowInfoWithNumber(n);

    if (m_altPressed && m_delegate && m_delegate->croppedRespondsToVideo()) {
        if (!entry) {
            closeCroppingWindows();
            state.endingInProgress = false;
            tellCancelled();
            return;
        }
        const QRectF b(entry->bounds);
        const QRectF rect(b.x(), m_env.screenMaker.flipHeight() - b.y() - b.height(), b.width(), b.height());
        later(std::chrono::milliseconds(0), [this, rect] {
            if (m_delegate)
                m_delegate->croppedRecordVideoRect(rect);
            closeCroppingWindows();
            later(std::chrono::milliseconds(200), [this] { releaseMouseAndKey(); });
            processState().endingInProgress = false;
        });
        return;
    }

    const QString title = entry && entry->hasName ? entry->name : QString();
    if (std::any_of(std::begin(ownTitles), std::end(ownTitles),
                    [&](const QString& own) { return title.contains(own); })) {
        // One of the program's own windows: the preferences come forward for it.
        later(windowShotDelay, [this, n] {
            if (m_env.settingsWindow)
                m_env.settingsWindow->makeWindowFocus();
            setPrevCropSettingsRect(QRectF(), true, false, n);
            tellMade(m_env.screenMaker.makeWindowScreen(n));
        });
        m_env.screenMaker.releaseCroppingResources();
        m_env.settings.setRealTimeCrop(true);
        state.endingInProgress = false;
        tellCancelled();
        return;
    }

    if (entry && entry->layer == TRWindowLayer::desktop && entry->hasName && entry->name.isEmpty()) {
        // The desktop: the whole screen under the click.
        const std::optional<TRScreenInfo> screen = state.clickScreen;
        later(windowShotDelay, [this, screen] {
            std::shared_ptr<TRImage> image;
            if (screen) {
                image = m_env.screenMaker.makeWindowScreenWithScreen(*screen);
                if (image)
                    image->setScreenID(TRScreenMaker::qtScreenFor(*screen));
            }
            tellMade(image);
            m_env.settings.setRealTimeCrop(true);
            processState().selectionActive = false;
            processState().endingInProgress = false;
        });
        m_env.screenMaker.releaseCroppingResources();
        tellCancelled();
        m_env.settings.setRealTimeCrop(true);
        state.selectionActive = false;
        state.endingInProgress = false;
        return;
    }

    setPrevCropSettingsRect(QRectF(), true, false, n);
    m_env.screenMaker.releaseCroppingResources();
    const std::optional<TRScreenInfo> screen = state.clickScreen;
    later(windowShotDelay, [this, n, screen] {
        auto image = m_env.screenMaker.makeWindowScreen(n);
        if (image && screen)
            image->setScreenID(TRScreenMaker::qtScreenFor(*screen));
        tellMade(image);
    });
    m_env.settings.setRealTimeCrop(true);
    state.selectionActive = false;
    state.endingInProgress = false;
}

void TRCroppedController::endArea(const QRectF& leftRect, const QRectF& bottomRect)
{
    ProcessState& state = processState();
    // What the leftmost and the lowest overlay reported, from the corner of all screens.
    const QRectF area
        = floatRect(leftRect.x() + m_origin.x(), bottomRect.y() + m_origin.y(), leftRect.width(), bottomRect.height());

    if (m_altPressed && m_delegate && m_delegate->croppedRespondsToVideo()) {
        closeCroppingWindows();
        m_delegate->croppedRecordVideoRect(area);
        state.endingInProgress = false;
        tellCancelled();
    } else if (m_isCropCached) {
        auto image = m_env.screenMaker.makeCroppedScreensFromCache(area.translated(-m_origin));
        setPrevCropSettingsRect(area, false, false, 0);
        closeCroppingWindows();
        m_env.screenMaker.releaseCroppingResources();
        later(std::chrono::milliseconds(100), [this, image] { renameImage(image); });
    } else if (m_commandPressed) {
        // Timed area capture: the overlays keep the selection and count down; Esc still cancels.
        m_shouldCaptureWindow = false;
        m_toShootRect = area;
        m_toShootOrigin = m_origin;
        startCountdown([this] { animationTimer(); });
        releaseMouseAndKey();
        setPrevCropSettingsRect(area, false, true, 0);
    } else {
        const QPointF origin = m_origin;
        closeCroppingWindows();
        m_env.screenMaker.releaseCroppingResources();
        setPrevCropSettingsRect(area, false, false, 0);
        later(std::chrono::milliseconds(200), [this, area, origin] { delayedCroppedScreenShot(area, origin, false); });
    }
    m_env.settings.setRealTimeCrop(true);
    state.selectionActive = false;
    state.endingInProgress = false;
}

// ---------------------------------------------------------------------------------------------
// Delivery

void TRCroppedController::renameImage(const std::shared_ptr<TRImage>& image)
{
    if (image) {
        const quint32 number = m_env.screenMaker.windowNumberAtPoint(m_p2, 0);
        if (const auto entry = m_env.screenMaker.windowInfoWithNumber(number)) {
            if (entry->hasName && !entry->name.isEmpty())
                image->setTitle(m_env.titles.withItemName(entry->name, QStringLiteral("image")));
            image->setSource(entry->ownerName);
        }
    }
    tellMade(image);
}

void TRCroppedController::delayedCroppedScreenShot(const QRectF& rect, const QPointF& origin, bool withMouse)
{
    if (playsSound())
        m_env.feedback.playSound(QStringLiteral("Grab.aif"));
    auto image = m_env.screenMaker.makeCroppedScreens(rect, origin, withMouse);
    if (image) {
        const ProcessState& state = processState();
        image->setTitle(titleAt((state.pressLocation + state.releaseLocation) / 2));
    }
    invokeDelegateOnMainThreadWithImage(image);
}

void TRCroppedController::delayedWindowScreenShotWithMouse(quint32 windowNumber)
{
    if (playsSound())
        m_env.feedback.playSound(QStringLiteral("Grab.aif"));
    ProcessState& state = processState();
    const auto entry = m_env.screenMaker.windowInfoWithNumber(windowNumber);
    if (entry && entry->layer == TRWindowLayer::desktop && entry->hasName && entry->name.isEmpty()) {
        const std::optional<TRScreenInfo> screen = state.clickScreen;
        later(std::chrono::milliseconds(0), [this, windowNumber, screen] {
            setPrevCropSettingsRect(QRectF(), true, false, windowNumber);
            std::shared_ptr<TRImage> image;
            if (screen) {
                image = m_env.screenMaker.makeWindowScreenWithScreen(*screen);
                if (image)
                    image->setScreenID(TRScreenMaker::qtScreenFor(*screen));
            }
            tellMade(image);
        });
        m_env.screenMaker.releaseCroppingResources();
        m_env.settings.setRealTimeCrop(true);
        state.endingInProgress = false;
        tellCancelled();
        return;
    }
    auto image = m_env.screenMaker.makeWindowScreen(windowNumber, true);
    if (image && state.clickScreen)
        image->setScreenID(TRScreenMaker::qtScreenFor(*state.clickScreen));
    invokeDelegateOnMainThreadWithImage(image);
}

void TRCroppedController::delayedWindowScreenShotWithMouse()
{
    if (playsSound())
        m_env.feedback.playSound(QStringLiteral("Grab.aif"));
    invokeDelegateOnMainThreadWithImage(m_env.screenMaker.makeWindowScreen(m_windowNumber, true));
}

void TRCroppedController::invokeDelegateOnMainThreadWithImage(const std::shared_ptr<TRImage>& image)
{
    m_env.notifications.post(TRNotificationName::closeStatusBarMenus);
    tellMade(image);
}
