#pragma once

#include "upload/TRImageUploader.h"
#include "upload/TRLastImagesInfo.h"
#include "upload/TRServerManager.h"
#include "upload/TRURLHandler.h"
#include "upload/TRUploadEnvironment.h"
#include "upload/TRUploadHandlerFactory.h"
#include "upload/TRUploadObject.h"
#include "upload/UploaderProxy.h"

class TRProgressTracker;

// The upload pipeline put together: the request queue with its handler factory, the routing,
// the link step, the history and the entry for captures and files. The program builds one; tests build their
// own over their own environment.
class TRUploadPipeline {
public:
    // The tracker may be null.
    TRUploadPipeline(TRUploadEnvironment environment, TRProgressTracker* tracker, TRUploadObject::Environment objects);

    const TRUploadEnvironment& environment() const { return m_environment; }
    TRServerManager& manager() { return m_manager; }
    TRURLHandler& links() { return m_links; }
    TRLastImagesInfo& history() { return m_history; }
    TRUploadHandlerFactory& factory() { return m_factory; }
    UploaderProxy& proxy() { return m_proxy; }
    TRImageUploader& uploader() { return m_uploader; }

private:
    const TRUploadEnvironment m_environment;
    TRLastImagesInfo m_history;
    // The link step outlives the queue: handlers stopped as the queue goes may still hand it a link.
    TRURLHandler m_links;
    TRServerManager m_manager;
    TRUploadHandlerFactory m_factory;
    UploaderProxy m_proxy;
    TRImageUploader m_uploader;
};
