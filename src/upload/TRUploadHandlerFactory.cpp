#include "upload/TRUploadHandlerFactory.h"

#include "upload/TRUploadObject.h"
#include "upload/TRUploadTavrilenSimple.h"

TRUploadHandlerFactory::TRUploadHandlerFactory(const TRUploadEnvironment& environment, TRURLHandler& links)
    : m_environment(environment)
    , m_links(links)
{
}

std::shared_ptr<TRUploadConnectionHandler>
TRUploadHandlerFactory::handlerForService(int service, const std::shared_ptr<TRUploadObject>& object)
{
    if (!object)
        return nullptr;
    if (const auto maker = m_makers.find(service); maker != m_makers.end())
        return maker->second(object);
    if (service != 0)
        return nullptr;
    // Larger items go in parts once that upload exists; until then in one request too.
    return TRUploadConnectionHandler::instanceWithUploadObject<TRUploadTavrilenSimple>(object, m_environment, m_links);
}

std::shared_ptr<TRUploadConnectionHandler>
TRUploadHandlerFactory::handlerForTavrilenFolder(const QString& folder, const std::shared_ptr<TRUploadObject>& object)
{
    if (!object)
        return nullptr;
    auto handler
        = TRUploadConnectionHandler::instanceWithUploadObject<TRUploadTavrilenSimple>(object, m_environment, m_links);
    handler->setFolderId(folder);
    return handler;
}
