#pragma once

#include "foundation/TREndpoints.h"
#include "foundation/TRFolders.h"
#include "foundation/TRLogManager.h"
#include "foundation/TRNotificationCenter.h"
#include "foundation/TRSystemScheduler.h"
#include "image/TRFileManager.h"
#include "platform/TRWorkspace.h"
#include "settings/TRSettingsManager.h"
#include "upload/TRQueueDelegate.h"
#include "upload/TRUploadConnectionHandler.h"
#include "upload/TRUploadEnvironment.h"
#include "upload/TRUploadObject.h"
#include "upload/TRUploadPipeline.h"

#include <QNetworkAccessManager>

#include <memory>

// The parts of the program's upload pipeline the upload benchmarks build over their fresh home,
// as the program builds them: the settings tree, the file manager, the uploads' environment
// (no notices, preferences or clipboard) and the upload objects' (PNG captures).

inline std::unique_ptr<TRSettingsManager> benchSettings(TRNotificationCenter& center, TRLogManager* log,
                                                        TRKeychain& keychain)
{
    return std::make_unique<TRSettingsManager>(TRSettingsManager::Environment{
        TRFolders::settingsDir(), &center, log, nullptr, {}, {}, {}, &keychain, {}, nullptr});
}

inline std::unique_ptr<TRFileManager> benchFiles(TRSettingsManager* tree, TRLogManager* log, TRSystemScheduler& clock)
{
    return std::make_unique<TRFileManager>(TRFileManager::Environment{[tree] { return tree->advanced(); },
                                                                      TRFolders::defaultSaveDir(),
                                                                      TRFolders::tmpDir(),
                                                                      TRFolders::movieDir(),
                                                                      log,
                                                                      &clock,
                                                                      {},
                                                                      {}});
}

// What the pipeline's parts are given; each outlives the pipeline.
struct UploadBenchOutlets {
    QNetworkAccessManager& network;
    TREndpoints& endpoints;
    TRSettingsManager* settings;
    TRLogManager* log;
    TRSystemScheduler& clock;
    TRNotificationCenter& center;
    TRFileManager* files;
    TRWorkspace& workspace;
};

// Fills the uploads' and the upload objects' environments from outlets and builds the pipeline
// over them.
inline std::unique_ptr<TRUploadPipeline>
benchPipeline(const UploadBenchOutlets& outlets, TRUploadEnvironment& environment, TRUploadObject::Environment& objects)
{
    environment.network = &outlets.network;
    environment.endpoints = &outlets.endpoints;
    environment.settings = outlets.settings;
    environment.log = outlets.log;
    environment.scheduler = &outlets.clock;
    environment.notifications = &outlets.center;
    environment.files = outlets.files;
    environment.workspace = &outlets.workspace;
    environment.notices = [] { return static_cast<TRUploadNotices*>(nullptr); };
    environment.preferences = [] { return static_cast<TRSettingsWindowLink*>(nullptr); };
    environment.copyText = [](const QString&) {};
    environment.thumbsDir = TRFolders::thumbsDir();
    objects.files = outlets.files;
    objects.log = outlets.log;
    objects.imageFileFormat = [] { return 1; };
    objects.jpegQuality = [] { return 90u; };
    objects.shrinkRetina = [] { return false; };
    return std::make_unique<TRUploadPipeline>(environment, nullptr, objects);
}

// Queues an upload of object by a new handler of class Handler, which reports to delegate.
template<class Handler>
void queueUpload(TRUploadPipeline& pipeline, const std::shared_ptr<TRUploadObject>& object, TRQueueDelegate& delegate)
{
    auto handler = TRUploadConnectionHandler::instanceWithUploadObject<Handler>(object, pipeline.environment(),
                                                                                pipeline.links());
    handler->setQueueDeleg(&delegate);
    pipeline.manager().addHandlerToQueue(handler);
}
