#include "shell/TRSelectionEnvironment.h"

#include "capture/TRCaptureFeedback.h"
#include "capture/TRScreenMaker.h"
#include "foundation/TRLogManager.h"
#include "image/TRFilenameTemplate.h"
#include "image/TRImageEditorLink.h"
#include "settings/TRSettingsManager.h"
#include "settings/TRSettingsWindowLink.h"
#include "shell/TRAfterCaptureDispatch.h"
#include "shell/TRHotkeyManager.h"

#include <QGuiApplication>

TRCroppedController::Environment TRSelectionEnvironment::shared()
{
    return TRCroppedController::Environment{
        TRScreenMaker::instance(),
        TRSettingsManager::instance(),
        TRNotificationCenter::instance(),
        TRScheduler::instance(),
        TRCursorManager::instance(),
        TRHotkeyManager::instance(),
        TRCaptureFeedback::instance(),
        TRFilenameTemplate::instance(),
        TRLogManager::instance(),
        QGuiApplication::clipboard(),
        TRImageEditorLink::instance(),
        TRSettingsWindowLink::instance(),
        [](const std::shared_ptr<TRImage>& image) { TRAfterCaptureDispatch::instance().imageAction(image); }};
}
