/*
 * Builds the pipeline's objects in their declared order, handing later ones references to earlier
 * ones, and ties up what that order leaves open.
 */
#include "upload/TRUploadPipeline.h"

#include "upload/TRProgressTracker.h"

TRUploadPipeline::TRUploadPipeline(TRUploadEnvironment environment, TRProgressTracker* tracker,
                                   TRUploadObject::Environment objects)
    : m_environment(std::move(environment))
    , m_history(m_environment.thumbsDir, *m_environment.log)
    , m_links(m_environment, m_history,
              [this](const QString& link, TRURLHandler::ShortenSuccess success, TRURLHandler::ShortenFailure error) {
                  // m_manager is built after m_links, so this must not be called until the
                  // constructor is done.
                  m_manager.shortenURL(link, std::move(success), std::move(error));
              })
    , m_manager(m_environment, tracker)
    , m_factory(m_environment, m_links)
    , m_uploader(m_manager, std::move(objects), m_environment.notices, *m_environment.log)
{
    m_manager.setHandlerFactory(&m_factory);
}
