#include "shell/TRSelectionEnvironment.h"

#include "capture/TRCaptureFeedback.h"
#include "capture/TRScreenMaker.h"
#include "capture/TRSelectionSession.h"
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
    // The selections of the process follow one another in one session.
    static TRSelectionSession session;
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
        session,
        QGuiApplication::clipboard(),
        TRImageEditorLink::instance(),
        TRSettingsWindowLink::instance(),
        // No screen recorder yet: Alt at the release captures as usual.
        nullptr,
        [](const std::shared_ptr<TRImage>& image) { TRAfterCaptureDispatch::instance().imageAction(image); }};
}
