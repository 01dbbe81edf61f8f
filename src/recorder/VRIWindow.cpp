#include "recorder/VRIWindow.h"

#include "capture/TRSelectionHotkeys.h"
#include "foundation/TRForegroundWindow.h"
#include "foundation/TRGeometry.h"
#include "foundation/TRLogManager.h"
#include "foundation/TRNotificationCenter.h"
#include "foundation/TRScheduler.h"
#include "foundation/TRUserAlerts.h"
#include "foundation/TRUserDefaults.h"
#include "image/TRFilenameTemplate.h"
#include "platform/TRCompositorWatch.h"
#include "recorder/TRPortalMonitorCast.h"
#include "recorder/TRRecordingModule.h"
#include "recorder/VRIAutosaveQuestion.h"
#include "recorder/VRICompositeButton.h"
#include "recorder/VRIImageButton.h"
#include "recorder/VRIRecorderStrings.h"
#include "recorder/VRIScreenRecorderController.h"
#include "recorder/VRISizeReadoutSlide.h"
#include "recorder/VRISoundSourceCheck.h"
#include "recorder/VRIWIndowControlButton.h"
#include "recorder/webcam/VRIWebcamOverlay.h"
#include "settings/TRHotkey.h"
#include "settings/TRSettingsManager.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScreen>
#include <QStorageInfo>

#include <initializer_list>

using namespace std::chrono_literals;

namespace {
// The border alone: what the frame shows and where it may be hit while recording.
QRegion borderRegion(const QSize& size)
{
    const QRect whole(QPoint(0, 0), size);
    const int border = VRIFrameGeometry::border;
    return QRegion(whole).subtracted(QRegion(whole.adjusted(border, border, -border, -border)));
}

// The row of the frame's controls along its top edge; a press on it moves the frame.
constexpr int controlRowHeight = 40;
const QColor controlRowColour(48, 48, 48);
} // namespace

VRIWindow::VRIWindow(Environment environment)
    : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool)
    , m_env(std::move(environment))
    , m_statusItem(m_env.scheduler, m_env.settings)
    , m_cycle(lifecycleEnvironment())
    , m_settingsModel([this] { return m_env.settings.video(); }, m_env.devices,
                      [this] { m_env.settings.flushSettings(); })
{
    setObjectName(QStringLiteral("VRIWindow"));
    // One of the program's ordinary windows, though a tool window.
    TRForegroundWindow::mark(*this);
    setWindowTitle(VRIRecorderStrings::text("VRIRecordingString"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setMouseTracking(true);
    initButtons();
    m_settingsView = std::make_unique<VRISettingsView>(
        m_settingsModel,
        [this](const QString& message) {
            m_env.alerts.showProblem(VRIRecorderStrings::text("VRISettingsWindowTitleString"), message, QString());
        },
        [this] {
            if (m_env.openRecordingGuide)
                m_env.openRecordingGuide();
        });
    m_webcam = std::make_unique<VRIWebcamOverlay>(VRIWebcamOverlay::Environment{
        m_env.cameras, m_env.scheduler, [this] { return m_env.settings.video()->webCam(); },
        [this](const QString& why) {
            m_env.alerts.showProblem(VRIRecorderStrings::text("VRISettingsWindowTitleString"), why, QString());
        }});
    m_settingsModel.setWebcamDelegate([this] { settingsDidChangeWebcam(); });
    m_windowSizeButton = new VRIWIndowSizeView(this);
    m_windowSizeButton->setDelegate([this](const QSize& size) { changeWindowSizeTo(size); });
    m_readoutSlide = new VRISizeReadoutSlide(*m_windowSizeButton, *this, this);
    connect(m_recordButton, &VRIThreeSliceButton::clicked, this, &VRIWindow::startRecord);
    connect(m_closeButton, &VRIWIndowControlButton::clicked, this, &VRIWindow::hideRecordWindow);
    connect(m_minimizeButton, &VRIWIndowControlButton::clicked, this, [this] {
        saveWindowRectToUserdef();
        showMinimized();
    });
    connect(m_fullScreenButton, &VRIImageButton::clicked, this, &VRIWindow::fullScreenAction);
    connect(m_settingsButton, &VRIThreeSliceButton::clicked, this, [this] {
        if (m_settingsView->isVisible())
            m_settingsView->hide();
        else
            openRecorderSettings();
        // The click inverts the button after this: it ends checked exactly while they are shown.
        m_settingsButton->setChecked(!m_settingsView->isVisible());
    });
    connect(&m_statusItem, &VRICustomStatusBarView::startRequested, this, &VRIWindow::startRecord);
    connect(&m_statusItem, &VRICustomStatusBarView::finishRequested, this, &VRIWindow::stopRecording);
    connect(&m_statusItem, &VRICustomStatusBarView::pauseRequested, this, &VRIWindow::togglePause);
    connect(&m_statusItem, &VRICustomStatusBarView::fullScreenRequested, this, &VRIWindow::fullScreenAction);
    connect(&m_statusItem, &VRICustomStatusBarView::settingsRequested, this, [this] {
        if (m_settingsView->isVisible())
            m_settingsView->hide();
        else
            openRecorderSettings();
    });
    connect(&m_statusItem, &VRICustomStatusBarView::closeRequested, this, &VRIWindow::hideRecordWindow);
    connect(m_settingsView.get(), &VRISettingsView::shownChanged, this, [this](bool shown) {
        m_statusItem.setSettingsShown(shown);
        m_settingsButton->setChecked(shown);
        m_settingsButton->setButtonStates(shown ? TREditorButton::Down : TREditorButton::Normal);
    });
    m_env.notifications.addObserver(VRIScreenRecorderController::startNotification, this,
                                    [this](const auto&...) { m_cycle.recordingDidStart(); });
    // The default frame: from an eighth of the main screen, three quarters of it.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    setGeometry(screen.x() + screen.width() / 8, screen.y() + screen.height() / 8, screen.width() * 3 / 4,
                screen.height() * 3 / 4);
    if (m_env.compositor)
        connect(m_env.compositor, &TRCompositorWatch::compositedChanged, this, [this] {
            if (m_look == Look::Idle)
                shapeIdleFrame();
            update();
        });
    shapeIdleFrame();
}

bool VRIWindow::seesThrough() const
{
    return !m_env.compositor || m_env.compositor->isComposited();
}

QRegion VRIWindow::idleShape() const
{
    QRegion shape = borderRegion(size());
    shape += QRect(0, 0, width(), controlRowHeight);
    for (const QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child->isVisibleTo(this))
            shape += child->geometry();
    return shape;
}

void VRIWindow::shapeIdleFrame()
{
    if (seesThrough())
        clearMask();
    else
        setMask(idleShape());
}

void VRIWindow::initButtons()
{
    const int colorVariant = m_env.defaults.value(QStringLiteral("AppleAquaColorVariant")).toInt();
    const auto trafficLight = [&](int type, int x) {
        auto* button = new VRIWIndowControlButton(this);
        button->setGeometry(x, 14, 14, 14);
        button->setButtonType(type);
        button->setDelegate(this);
        button->setLockerDelegate(this);
        button->initButton(colorVariant);
        return button;
    };
    m_closeButton = trafficLight(VRIWIndowControlButton::Close, 15);
    m_closeButton->setObjectName(QStringLiteral("closeButton"));
    m_minimizeButton = trafficLight(VRIWIndowControlButton::Minimise, 35);
    m_minimizeButton->setObjectName(QStringLiteral("minimizeButton"));
    m_fullscreenLight = trafficLight(VRIWIndowControlButton::FullScreen, 55);
    m_fullscreenLight->setObjectName(QStringLiteral("fullscreenLight"));
    m_fullscreenLight->setIsDisabled(true);
    m_fullscreenLight->setControlButtonState(VRIWIndowControlButton::Inactive);
    m_settingsButton = new VRICompositeButton(this);
    m_settingsButton->setObjectName(QStringLiteral("settingsButton"));
    m_settingsButton->setGeometry(80, 10, 85, 25);
    m_settingsButton->setButtonType(QStringLiteral("settingsButton"));
    m_settingsButton->initButton();
    m_settingsButton->setDelegate(this);
    m_settingsButton->setToolTip(VRIRecorderStrings::text("VRISettingsShow"));
    m_recordButton = new VRICompositeButton(this);
    m_recordButton->setObjectName(QStringLiteral("recordButton"));
    m_recordButton->resize(100, 29);
    m_recordButton->setButtonType(QStringLiteral("recordButton"));
    m_recordButton->initButton();
    m_recordButton->setDelegate(this);
    m_fullScreenButton = new VRIImageButton(this);
    m_fullScreenButton->setObjectName(QStringLiteral("fullScreenButton"));
    m_fullScreenButton->resize(26, 26);
    m_fullScreenButton->setButtonImage(QStringLiteral("btn_go_fullscreen"));
    m_fullScreenButton->setToolTip(VRIRecorderStrings::text("VRIFullscreenMode"));
}

void VRIWindow::switchControlButtonsToState(int state)
{
    for (VRIWIndowControlButton* button : {m_closeButton, m_minimizeButton, m_fullscreenLight})
        button->setControlButtonState(state);
}

bool VRIWindow::isAnyButtonContainMouse() const
{
    return m_closeButton->isMouseInside() || m_minimizeButton->isMouseInside() || m_fullscreenLight->isMouseInside();
}

VRIWindow::~VRIWindow()
{
    m_env.scheduler.cancel(m_removeItemTimer);
    m_env.scheduler.cancel(m_switchTimer);
    for (const auto& shape : m_shapes)
        m_env.scheduler.cancel(shape.second);
    deactivateHotkeys();
}

TRRecordingLifecycle::Environment VRIWindow::lifecycleEnvironment()
{
    return TRRecordingLifecycle::Environment{
        m_env.scheduler,
        m_env.defaults,
        *this,
        [](const QString& folder) -> std::optional<std::int64_t> {
            QStorageInfo storage(folder);
            if (!storage.isValid())
                storage = QStorageInfo(QFileInfo(folder).absolutePath());
            if (!storage.isValid() || !storage.isReady())
                return std::nullopt;
            return storage.bytesAvailable();
        },
        [this] { return m_env.settings.moviesDir(); },
        [this] { return m_env.titles.withItemName(QStringLiteral("screencast"), QStringLiteral("video")); },
        [this] {
            const auto video = m_env.settings.video();
            TRScreenRecorder::Recording recording;
            recording.display = qEnvironmentVariable("DISPLAY");
            recording.audio1 = video->audioInput1();
            recording.audio2 = video->audioInput2();
            recording.framerate = int(video->framerate());
            recording.captureCursor = video->captureMouseCursor();
            recording.captureClicks = video->captureMouseClicks();
            recording.quality = video->quality();
            const QStringList missing
                = VRISoundSourceCheck(m_env.devices).dropMissing(recording.audio1, recording.audio2);
            if (!missing.isEmpty())
                m_env.alerts.showProblem(VRISoundSourceCheck::missingTitle(), VRISoundSourceCheck::missingText(missing),
                                         QString());
            return recording;
        },
        [this] {
            const auto video = m_env.settings.video();
            return VRISoundSourceCheck(m_env.devices).anyPresent(video->audioInput1(), video->audioInput2());
        },
        [this]() -> std::unique_ptr<TRScreenRecorder> {
            VRIScreenRecorderController::Environment environment{
                m_env.scheduler, m_env.log, m_env.alerts, m_env.tracker, m_env.notifications,
                m_env.settings.tmpDir(), [](TRError* error) { return TRRecordingModule::codec(error); },
                m_env.showTooltip, [this] { return m_env.settings.appearanceShowAnimationProgress(); }};
            if (TRDesktopPortal* portal = m_env.castPortal)
                environment.monitorCast = [this, portal]() -> std::unique_ptr<TRMonitorCast> {
                    return std::make_unique<TRPortalMonitorCast>(*portal, m_env.defaults);
                };
            auto recorder = std::make_unique<VRIScreenRecorderController>(
                std::move(environment), [this](const QString& path) { m_cycle.screenCastReadyToShowWithFilePath(path); });
            // A recording that could not be made: the frame waits for the next start.
            connect(recorder.get(), &VRIScreenRecorderController::recordingFailed, this,
                    [this, failed = recorder.get()] { m_cycle.recordingFailed(failed); });
            // The desktop stopped sharing the screen: the recording stops, keeping its movie.
            connect(recorder.get(), &VRIScreenRecorderController::sourceEnded, this,
                    [this, ended = recorder.get()] { m_cycle.recordingSourceEnded(ended); });
            return recorder;
        },
        [this](std::function<void()> action) { bindHotkey(m_env.settings.hotkeyRecordPause(), std::move(action)); },
        [this] { deactivateHotkeys(); },
        [this](const QString& path) { m_env.movieSaved(path); },
        [this](const QString& path) { m_env.showMovie(path); },
        [this] { askAutosave(); },
    };
}

void VRIWindow::askAutosave()
{
    // The question never stands in a recording: one that runs already hears it once it ends.
    if (m_look != Look::Idle) {
        m_autosaveAfterRecording = true;
        return;
    }
    m_autosaveAfterRecording = false;
    const QRect area = m_isFullScreen ? screenAt(geometry().center()) : geometry();
    VRIAutosaveQuestion::ask(this, m_env.settings, area);
}

void VRIWindow::showRecordWindow()
{
    m_env.scheduler.cancel(m_removeItemTimer);
    if (!isVisible())
        layOut();
    m_statusItem.addItem();
    m_cycle.showRecordWindow();
    if (m_isFullScreen) {
        m_fullScreenWindow->setIsRecording(false);
        m_fullScreenWindow->showOnScreen(screenAt(geometry().center()));
    } else {
        show();
        raise();
    }
    showWebcam();
}

void VRIWindow::showWebcam()
{
    m_webcam->setBounds(m_isFullScreen ? screenAt(geometry().center()) : geometry(), m_isFullScreen);
    if (m_webcamStarted) {
        m_webcam->refreshWebcam();
        return;
    }
    m_webcamStarted = true;
    m_webcam->afterDelayWebcamInit();
}

void VRIWindow::settingsDidChangeWebcam()
{
    if (isVisible() || m_isFullScreen)
        m_webcam->refreshWebcam();
}

void VRIWindow::hideRecordWindow()
{
    m_cycle.hideRecordWindow();
}

void VRIWindow::startRecord()
{
    m_cycle.startRecord();
}

void VRIWindow::stopRecording()
{
    m_cycle.stopRecording();
}

void VRIWindow::togglePause()
{
    if (m_cycle.state() == TRRecordingLifecycle::State::Paused)
        m_cycle.unpauseAction();
    else
        m_cycle.pauseAction();
}

void VRIWindow::fullScreenAction()
{
    if (m_look != Look::Idle || m_switching)
        return;
    if (!m_fullScreenWindow)
        m_fullScreenWindow = std::make_unique<VRIFullScreenWindow>();
    m_isFullScreen = !m_isFullScreen;
    m_settingsView->hide();
    m_switching = true;
    if (m_isFullScreen) {
        // The frame grows over its display; then the display's border takes over.
        m_preFullScreenRect = geometry();
        const QRect display = screenAt(geometry().center());
        m_switchTimer = m_env.scheduler.singleShot(100ms, [this, display] {
            m_oldSizeReadoutPlace = geometry().topLeft() + m_windowSizeButton->pos();
            m_readoutSlide->slideTo(
                QPoint(display.right() + 1 - 125, display.top() + 40 - m_windowSizeButton->height()), frameAnimationMs);
            animateFrameTo(display, [this, display] {
                hide();
                // A recording may have started while the frame grew: the border then takes the
                // recording's look, not the waiting one.
                m_fullScreenWindow->setIsRecording(m_look != Look::Idle);
                m_fullScreenWindow->showOnScreen(display);
                m_statusItem.setFullScreenTitle(VRIRecorderStrings::text("VRIWindowMode"));
                m_webcam->setBounds(display, true);
                if (m_webcam->isShown())
                    m_webcam->view().raise();
            });
        });
    } else {
        // The frame comes back over the whole display and shrinks to where it was.
        m_fullScreenWindow->hideFullScreenWindow();
        const QRect display = screenAt(m_preFullScreenRect.center());
        setGeometry(display);
        m_readoutSlide->slideTo(m_oldSizeReadoutPlace, frameAnimationMs);
        m_webcam->setBounds(display);
        show();
        raise();
        if (m_webcam->isShown())
            m_webcam->view().raise();
        animateFrameTo(m_preFullScreenRect,
                       [this] { m_statusItem.setFullScreenTitle(VRIRecorderStrings::text("VRIFullscreenMode")); });
    }
}

void VRIWindow::animateFrameTo(const QRect& target, std::function<void()> after)
{
    auto* animation = new QPropertyAnimation(this, "geometry", this);
    animation->setDuration(frameAnimationMs);
    animation->setEndValue(target);
    m_frameAnimation = animation;
    connect(animation, &QPropertyAnimation::finished, this, [this, target, after = std::move(after)] {
        m_switchTimer = m_env.scheduler.singleShot(
            100ms, [this, target, after] { finishSwitchAt(target, after, frameLandingChecks); });
    });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void VRIWindow::finishSwitchAt(const QRect& target, const std::function<void()>& after, int checksLeft)
{
    // The window manager places the frame on its own time; on a busy desktop the last size can
    // lag the animation, and handing over before it lands would show the jump the growth avoids.
    if (geometry() != target && checksLeft > 0) {
        m_switchTimer = m_env.scheduler.singleShot(
            20ms, [this, target, after, checksLeft] { finishSwitchAt(target, after, checksLeft - 1); });
        return;
    }
    m_switching = false;
    after();
}

void VRIWindow::cancelFullScreenSwitch()
{
    if (!m_switching)
        return;
    m_switching = false;
    m_env.scheduler.cancel(m_switchTimer);
    if (m_frameAnimation)
        m_frameAnimation->stop();
}

void VRIWindow::startDrawPrim(int kind)
{
    if (m_look != Look::Recording)
        return;
    cancelDrawing();
    const QRect area = m_isFullScreen ? screenAt(geometry().center()) : VRIFrameGeometry::recordedArea(geometry());
    // The controls bar keeps its clicks where it lies over the area (in full-screen mode).
    QList<QRect> holes;
    if (m_controls && m_controls->isVisible())
        holes << m_controls->frameGeometry();
    m_drawing = std::make_unique<VRIDrawingWindow>(kind, area, holes);
    connect(m_drawing.get(), &VRIDrawingWindow::finished, this, [this](bool drawn) {
        if (m_controls)
            m_controls->uncheckDrawingButtons();
        std::unique_ptr<VRIDrawingWindow> shape = std::move(m_drawing);
        if (!drawn) {
            shape.release()->deleteLater();
            return;
        }
        VRIDrawingWindow* window = shape.get();
        const std::uint64_t timer
            = m_env.scheduler.singleShot(std::chrono::milliseconds(VRIDrawPrim::lifeMs), [this, window] {
                  std::erase_if(m_shapes, [window](const auto& entry) { return entry.first.get() == window; });
              });
        m_shapes.emplace_back(std::move(shape), timer);
    });
    m_drawing->begin();
}

void VRIWindow::cancelDrawing()
{
    if (!m_drawing)
        return;
    m_drawing->cancel();
    m_drawing.release()->deleteLater();
}

void VRIWindow::changeWindowSizeTo(const QSize& size)
{
    if (m_isFullScreen)
        return;
    const int border = 2 * VRIFrameGeometry::border;
    setGeometry(VRIFrameGeometry::resizedTo(geometry(), size + QSize(border, border), screenAt(geometry().center())));
}

void VRIWindow::layOut()
{
    const auto video = m_env.settings.video();
    const QRectF stored = video->recordingWindowRect();
    if (stored.isNull() || stored.isEmpty())
        return;
    // An area chosen on the screen, stored bottom-left and grown by the border.
    video->setRecordingWindowRect(QRectF());
    const QRect frame
        = VRIFrameGeometry::atLeastMinimum(TRGeometry::flipped(stored, m_env.flipHeight()).toAlignedRect());
    const QRect fitted = VRIFrameGeometry::fittedAfterMove(frame, screenAt(frame.center()));
    setGeometry(fitted);
}

QRect VRIWindow::screenAt(const QPoint& point) const
{
    if (QScreen* screen = QGuiApplication::screenAt(point))
        return screen->geometry();
    return QGuiApplication::primaryScreen()->geometry();
}

void VRIWindow::bindHotkey(const std::shared_ptr<TRHotkey>& hotkey, std::function<void()> action)
{
    if (!hotkey)
        return;
    m_env.hotkeys.turnOffHotkey(*hotkey);
    hotkey->setAction(std::move(action));
    if (!hotkey->characters().isEmpty())
        m_env.hotkeys.turnOnHotkey(*hotkey);
}

void VRIWindow::deactivateHotkeys()
{
    for (const auto& hotkey : {m_env.settings.hotkeyRecordPause(), m_env.settings.hotkeyStop(),
                               m_env.settings.hotkeyArrow(), m_env.settings.hotkeyRectangle()}) {
        if (!hotkey)
            continue;
        m_env.hotkeys.turnOffHotkey(*hotkey);
        hotkey->setAction(nullptr);
    }
}

QRect VRIWindow::recordedArea() const
{
    if (m_isFullScreen)
        return recordedScreen();
    const qreal ratio = screen() ? screen()->devicePixelRatio() : 1.0;
    const QRect area = VRIFrameGeometry::recordedArea(geometry());
    return QRect(QPoint(qRound(area.x() * ratio), qRound(area.y() * ratio)),
                 QSize(qRound(area.width() * ratio), qRound(area.height() * ratio)));
}

QRect VRIWindow::recordedScreen() const
{
    const qreal ratio = screen() ? screen()->devicePixelRatio() : 1.0;
    const QRect frame = screenAt(geometry().center());
    return QRect(QPoint(qRound(frame.x() * ratio), qRound(frame.y() * ratio)),
                 QSize(qRound(frame.width() * ratio), qRound(frame.height() * ratio)));
}

void VRIWindow::askFreeSpace(std::function<void(bool carryOn)> answer)
{
    auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Tavrilen"),
                                VRIRecorderStrings::russian()
                                    ? QStringLiteral("На диске осталось мало места для записи видео")
                                    : QStringLiteral("You haven’t enough space to record the video"),
                                QMessageBox::NoButton, this);
    box->setInformativeText(
        VRIRecorderStrings::russian()
            ? QStringLiteral(
                "Пожалуйста, удалите ненужные файлы и попробуйте еще раз, иначе видео может быть не записано")
            : QStringLiteral("Please remove unnecessary files to free space and try again. Otherwise, video may "
                             "not be recorded"));
    QPushButton* cancel = box->addButton(VRIRecorderStrings::russian() ? QStringLiteral("Отменить запись")
                                                                       : QStringLiteral("Cancel record"),
                                         QMessageBox::RejectRole);
    box->addButton(VRIRecorderStrings::russian() ? QStringLiteral("Продолжить") : QStringLiteral("Continue"),
                   QMessageBox::AcceptRole);
    box->setAttribute(Qt::WA_DeleteOnClose);
    connect(box, &QMessageBox::finished, this,
            [box, cancel, answer = std::move(answer)] { answer(box->clickedButton() != cancel); });
    box->open();
}

void VRIWindow::askWithoutSound(std::function<void(bool carryOn, bool dontAskAgain)> answer)
{
    auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Tavrilen"),
                                VRIRecorderStrings::russian()
                                    ? QStringLiteral("Видео будет записано без звука. Продолжить?")
                                    : QStringLiteral("Video will be recorded without sound. Continue?"),
                                QMessageBox::NoButton, this);
    QPushButton* carryOn
        = box->addButton(VRIRecorderStrings::russian() ? QStringLiteral("Продолжить") : QStringLiteral("Continue"),
                         QMessageBox::AcceptRole);
    box->addButton(VRIRecorderStrings::russian() ? QStringLiteral("Отмена") : QStringLiteral("Cancel"),
                   QMessageBox::RejectRole);
    auto* dontAsk = new QCheckBox(VRIRecorderStrings::russian() ? QStringLiteral("Больше не спрашивать")
                                                                : QStringLiteral("Don't ask me again"));
    box->setCheckBox(dontAsk);
    box->setAttribute(Qt::WA_DeleteOnClose);
    connect(box, &QMessageBox::finished, this, [box, carryOn, dontAsk, answer = std::move(answer)] {
        answer(box->clickedButton() == carryOn, dontAsk->isChecked());
    });
    box->open();
}

void VRIWindow::openRecorderSettings()
{
    if (m_isFullScreen) {
        // The frame is hidden: the panel stands where the user last left it (stored bottom-left).
        const QRectF stored = m_env.settings.video()->fullscreenSettingsWindowRect();
        std::optional<QPoint> origin;
        if (!stored.isNull())
            origin = TRGeometry::flipped(stored, m_env.flipHeight()).toAlignedRect().topLeft();
        m_settingsView->showFullScreenForm(origin, [this](const QRect& frame) {
            m_env.settings.video()->setFullscreenSettingsWindowRect(
                TRGeometry::flipped(QRectF(frame), m_env.flipHeight()));
        });
        return;
    }
    m_settingsView->showBelowPoint(
        mapToGlobal(QPoint(m_settingsButton->geometry().center().x(), m_settingsButton->geometry().bottom())));
}

void VRIWindow::showLook(Look look)
{
    const bool wasIdle = m_look == Look::Idle;
    m_look = look;
    const bool recording = look != Look::Idle;
    m_recordButton->setVisible(!recording);
    for (QWidget* light : std::initializer_list<QWidget*>{m_closeButton, m_minimizeButton, m_fullscreenLight})
        light->setVisible(!recording);
    m_settingsButton->setVisible(!recording);
    if (recording)
        m_settingsView->hide();
    m_windowSizeButton->setVisible(!recording);
    m_statusItem.showRecordingItems(recording, look == Look::Paused);
    m_webcam->setIsRecordingMode(recording);
    if (recording && wasIdle) {
        if (m_isFullScreen) {
            m_fullScreenWindow->setIsRecording(true);
        } else {
            // Only the border is left of the frame, and every click goes through it.
            setMask(borderRegion(size()));
            setWindowFlag(Qt::WindowTransparentForInput, true);
            show();
        }
        if (!m_controls) {
            m_controls = std::make_unique<VRIWindowForRecordingControls>();
            connect(m_controls.get(), &VRIWindowForRecordingControls::pauseAction, this,
                    [this] { m_cycle.pauseAction(); });
            connect(m_controls.get(), &VRIWindowForRecordingControls::unpauseAction, this,
                    [this] { m_cycle.unpauseAction(); });
            connect(m_controls.get(), &VRIWindowForRecordingControls::finishRecording, this, &VRIWindow::stopRecording);
            connect(m_controls.get(), &VRIWindowForRecordingControls::startDrawPrim, this, &VRIWindow::startDrawPrim);
            connect(m_controls.get(), &VRIWindowForRecordingControls::cancelDrawing, this, &VRIWindow::cancelDrawing);
        }
        m_controls->setPaused(false);
        m_controls->placeFor(geometry(), screenAt(geometry().center()));
        m_controls->show();
        bindHotkey(m_env.settings.hotkeyRecordPause(), [this] { togglePause(); });
        bindHotkey(m_env.settings.hotkeyStop(), [this] { stopRecording(); });
        bindHotkey(m_env.settings.hotkeyArrow(), [this] { m_controls->arrowAction(); });
        bindHotkey(m_env.settings.hotkeyRectangle(), [this] { m_controls->rectAction(); });
    } else if (!recording) {
        shapeIdleFrame();
        setWindowFlag(Qt::WindowTransparentForInput, false);
        if (m_controls)
            m_controls->hide();
        if (m_isFullScreen)
            m_fullScreenWindow->setIsRecording(false);
        cancelDrawing();
        if (!wasIdle)
            m_statusItem.stopRecordingFinish();
        if (m_autosaveAfterRecording)
            askAutosave();
    }
    if (m_controls)
        m_controls->setPaused(look == Look::Paused);
    if (m_isFullScreen && recording)
        m_fullScreenWindow->updateForPauseState(look == Look::Paused);
    if (look == Look::Paused)
        m_statusItem.pauseRecording();
    else if (look == Look::Recording && !wasIdle)
        m_statusItem.continueRecording();
    update();
}

void VRIWindow::setFinishActive(bool active)
{
    if (m_controls)
        m_controls->setFinishActive(active);
}

void VRIWindow::recordingStarted()
{
    m_statusItem.startRecording();
}

void VRIWindow::hideFrame()
{
    if (m_controls)
        m_controls->hide();
    m_settingsView->hide();
    if (m_fullScreenWindow)
        m_fullScreenWindow->hideFullScreenWindow();
    const bool wasFullScreen = m_isFullScreen || m_switching;
    saveWindowRectToUserdef();
    cancelFullScreenSwitch();
    m_isFullScreen = false;
    // The frame comes back where it was before it grew over the display, and the tray menu
    // offers full-screen mode again.
    if (wasFullScreen && m_preFullScreenRect.isValid())
        setGeometry(m_preFullScreenRect);
    if (wasFullScreen)
        m_statusItem.setFullScreenTitle(VRIRecorderStrings::text("VRIFullscreenMode"));
    setWindowFlag(Qt::WindowTransparentForInput, false);
    m_look = Look::Idle;
    if (m_autosaveAfterRecording)
        askAutosave();
    shapeIdleFrame();
    m_webcam->turnWebcamOff();
    m_webcam->setIsRecordingMode(false);
    hide();
    m_removeItemTimer = m_env.scheduler.singleShot(130ms, [this] { m_statusItem.removeItem(); });
}

void VRIWindow::waitForStart()
{
    // The idle look gave the frame its clicks back, which takes the window off the screen.
    if (m_isFullScreen) {
        m_fullScreenWindow->showOnScreen(screenAt(geometry().center()));
    } else {
        show();
        raise();
    }
    m_statusItem.resetCounter();
}

void VRIWindow::saveWindowRectToUserdef()
{
    // In full-screen mode the frame's own place is the one it had before it grew over the display.
    const bool fullScreen = m_isFullScreen || m_switching;
    const QRect frame = fullScreen && m_preFullScreenRect.isValid() ? m_preFullScreenRect : geometry();
    const auto video = m_env.settings.video();
    video->setRecordingWindowRect(TRGeometry::flipped(QRectF(frame), m_env.flipHeight()));
    video->setIsRecordingFullscreen(fullScreen);
    m_env.settings.flushSettings();
}

void VRIWindow::tellUser(const QString& title, const QString& text)
{
    m_env.alerts.showProblem(title, text, m_env.settings.moviesDir());
}

void VRIWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRectF bounds = rect();
    const bool recording = m_look != Look::Idle;
    painter.fillRect(bounds, recording ? QColor(Qt::transparent) : QColor(0, 0, 0, 76));
    if (!recording && !seesThrough()) {
        // Only the border and the controls are window here; their row is drawn solid.
        painter.fillRect(QRectF(0, 0, bounds.width(), controlRowHeight), controlRowColour);
        painter.fillRect(m_recordButton->geometry(), controlRowColour);
    }
    const QColor borderColour = m_look == Look::Paused      ? QColor(70, 147, 0)
                                : m_look == Look::Recording ? QColor(220, 30, 30)
                                                            : QColor(Qt::white);
    const int border = VRIFrameGeometry::border;
    painter.setPen(Qt::NoPen);
    painter.setBrush(borderColour);
    painter.drawRect(QRectF(0, 0, bounds.width(), border));
    painter.drawRect(QRectF(0, bounds.height() - border, bounds.width(), border));
    painter.drawRect(QRectF(0, border, border, bounds.height() - 2 * border));
    painter.drawRect(QRectF(bounds.width() - border, border, border, bounds.height() - 2 * border));
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(0, 0, 0, 51), 2));
    painter.drawRect(bounds.adjusted(1, 1, -1, -1));
    if (!recording) {
        painter.setPen(QPen(QColor(0, 0, 0, 102), 0.5));
        painter.drawRect(bounds.adjusted(6.5, 6.5, -6.5, -6.5));
    }
}

void VRIWindow::mousePressEvent(QMouseEvent* event)
{
    // A press while the frame slides back, or while one of its buttons holds the mouse, is
    // ignored with its drag and release.
    if (m_look != Look::Idle || event->button() != Qt::LeftButton || m_slide.isSliding() || m_buttonHoldsMouse)
        return;
    m_windowSizeButton->commitChanges();
    m_startMouse = event->globalPosition().toPoint();
    m_startFrame = geometry();
    m_startScreen = screenAt(m_startMouse);
    m_hit = VRIFrameGeometry::hitTest(m_startFrame, m_startMouse);
}

void VRIWindow::mouseMoveEvent(QMouseEvent* event)
{
    if (m_look != Look::Idle)
        return;
    const QPoint pointer = event->globalPosition().toPoint();
    if (!(event->buttons() & Qt::LeftButton)) {
        // Hover: the cursor tells what a press would grab.
        const VRIFrameGeometry::Hit hit = VRIFrameGeometry::hitTest(geometry(), pointer);
        switch (hit.part) {
        case VRIFrameGeometry::TopLeft:
        case VRIFrameGeometry::BottomRight:
            setCursor(Qt::SizeFDiagCursor);
            break;
        case VRIFrameGeometry::TopRight:
        case VRIFrameGeometry::BottomLeft:
            setCursor(Qt::SizeBDiagCursor);
            break;
        case VRIFrameGeometry::LeftEdge:
        case VRIFrameGeometry::RightEdge:
            setCursor(Qt::SizeHorCursor);
            break;
        case VRIFrameGeometry::TopEdge:
        case VRIFrameGeometry::BottomEdge:
            setCursor(Qt::SizeVerCursor);
            break;
        default:
            setCursor(Qt::ArrowCursor);
        }
        return;
    }
    const QPoint offset = pointer - m_startMouse;
    if (m_hit.action == VRIFrameGeometry::Resize)
        setGeometry(VRIFrameGeometry::resized(m_startFrame, m_hit.part, offset, m_startScreen));
    else if (m_hit.action == VRIFrameGeometry::Move)
        move(m_startFrame.topLeft() + offset);
}

void VRIWindow::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_look != Look::Idle || event->button() != Qt::LeftButton)
        return;
    if (m_hit.action == VRIFrameGeometry::Move)
        m_slide.slideTo(VRIFrameGeometry::fittedAfterMove(geometry(), screenAt(event->globalPosition().toPoint())));
    m_hit = {};
}

void VRIWindow::resizeEvent(QResizeEvent*)
{
    placeButtons();
    // The overlay follows the frame, also while it grows over the display or shrinks back.
    if (!m_isFullScreen || m_switching)
        m_webcam->setBounds(geometry());
    if (m_look != Look::Idle)
        setMask(borderRegion(size()));
    else
        shapeIdleFrame();
}

void VRIWindow::moveEvent(QMoveEvent*)
{
    if (!m_isFullScreen || m_switching)
        m_webcam->setBounds(geometry());
}

void VRIWindow::closeEvent(QCloseEvent* event)
{
    // Accepted: the program's Quit closes every window first and gives up when one refuses.
    hideRecordWindow();
    event->accept();
}

void VRIWindow::placeButtons()
{
    m_recordButton->move(width() / 2 - 50, height() / 2 - 15);
    m_fullScreenButton->move(width() - 37, 11);
    // Near the top-right corner: the area's size, without the border.
    if (!m_readoutSlide || !m_readoutSlide->isSliding())
        m_windowSizeButton->move(width() - 123, 13);
    m_windowSizeButton->setCurrentSize(size() - QSize(2 * VRIFrameGeometry::border, 2 * VRIFrameGeometry::border));
    m_windowSizeButton->setMaxSize(screenAt(geometry().center()).size()
                                   - QSize(2 * VRIFrameGeometry::border, 2 * VRIFrameGeometry::border));
}
