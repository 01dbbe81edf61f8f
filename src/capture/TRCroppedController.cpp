#include "capture/TRCroppedController.h"

#include "capture/TRCaptureFeedback.h"
#include "capture/TRCursorManager.h"
#include "capture/TRFullscreenWindow.h"
#include "capture/TRScreenMaker.h"
#include "foundation/TRFilenameTemplate.h"
#include "foundation/TRImageEditorLink.h"
#include "foundation/TRLogManager.h"
#include "foundation/TRSettingsWindowLink.h"
#include "foundation/settings/TRHotkey.h"
#include "foundation/settings/TRSettingsManager.h"
#include "shell/TRHotkeyManager.h"

#include <QClipboard>
#include <QGuiApplication>

struct TRCroppedController::Hotkeys {
};

TRCroppedController::Environment TRCroppedController::Environment::shared()
{
    return Environment{TRScreenMaker::instance(),    TRSettingsManager::instance(), TRNotificationCenter::instance(),
                       TRScheduler::instance(),      TRCursorManager::instance(),   TRHotkeyManager::instance(),
                       TRCaptureFeedback::instance(), TRFilenameTemplate::instance(), TRLogManager::instance(),
                       QGuiApplication::clipboard(), TRImageEditorLink::instance(), TRSettingsWindowLink::instance(),
                       {}};
}

TRCroppedController::TRCroppedController(Environment environment)
    : m_env(std::move(environment)), m_hotkeys(std::make_unique<Hotkeys>())
{
}

TRCroppedController::~TRCroppedController() = default;

TRCroppedControllerDelegate* TRCroppedController::delegate() const
{
    return m_delegate;
}

void TRCroppedController::setDelegate(TRCroppedControllerDelegate* delegate)
{
    m_delegate = delegate;
}

void TRCroppedController::startCrop() {}
void TRCroppedController::cancelCrop() {}
void TRCroppedController::capturePrevRect(const QRectF&, bool) {}
void TRCroppedController::capturePrevWithTimerAtRect(const QRectF&, bool) {}
int TRCroppedController::windowsCount() const
{
    return int(m_windows.size());
}
QRectF TRCroppedController::getFinalRect()
{
    return {};
}
void TRCroppedController::spaceBarAction() {}
void TRCroppedController::test() {}
void TRCroppedController::croppedScreenStarted(const QPointF&) {}
void TRCroppedController::croppedScreenDragged(const QPointF&) {}
void TRCroppedController::croppedScreenEnded(const QPointF&) {}
void TRCroppedController::croppedScreenMoved(const QPointF&) {}
void TRCroppedController::croppedScreenSpacePressed(const QPointF&) {}
void TRCroppedController::croppedScreenSpaceUnpressed(const QPointF&) {}
void TRCroppedController::closeCroppingWindows() {}
QRectF TRCroppedController::selectedRectOf(const TRFullscreenWindow* window) const
{
    return m_selectedRectsByWindow.value(static_cast<const QObject*>(window));
}
bool TRCroppedController::selectionActive()
{
    return false;
}
bool TRCroppedController::eventFilter(QObject* watched, QEvent* event)
{
    return QObject::eventFilter(watched, event);
}
