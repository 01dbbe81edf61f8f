#include "upload/TRUploadEnvironment.h"

#include "foundation/TREndpoints.h"
#include "foundation/TRFolders.h"
#include "foundation/TRLogManager.h"
#include "foundation/TRNotificationCenter.h"
#include "foundation/TRScheduler.h"
#include "image/PasteboardHelpers.h"
#include "image/TRFileManager.h"
#include "platform/TRWorkspace.h"
#include "settings/TRSettingsManager.h"
#include "settings/TRSettingsWindowLink.h"
#include "upload/TRUploadNotices.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QNetworkAccessManager>

TRUploadEnvironment TRUploadEnvironment::shared()
{
    // One network session for every request: replies arrive on the main thread.
    static QNetworkAccessManager* network = new QNetworkAccessManager(QCoreApplication::instance());
    TRUploadEnvironment environment;
    environment.network = network;
    environment.endpoints = &TREndpoints::instance();
    environment.settings = &TRSettingsManager::instance();
    environment.log = &TRLogManager::instance();
    environment.scheduler = &TRScheduler::instance();
    environment.notifications = &TRNotificationCenter::instance();
    environment.files = &TRFileManager::instance();
    environment.workspace = &TRWorkspace::instance();
    environment.notices = [] { return TRUploadNotices::instance(); };
    environment.preferences = [] { return TRSettingsWindowLink::instance(); };
    environment.copyText = [](const QString& text) {
        if (QClipboard* clipboard = QGuiApplication::clipboard())
            TRPasteboard::forceInsertURLString(*clipboard, text);
    };
    environment.thumbsDir = TRFolders::thumbsDir();
    return environment;
}
