#include "upload/TRUploadHandlerFactory.h"

#include "foundation/TRServiceCatalogue.h"
#include "upload/TRUnavailableUploadHandler.h"
#include "upload/TRUploadObject.h"
#include "upload/TRUploadTavrilenComplex.h"
#include "upload/TRUploadTavrilenSimple.h"

TRUploadHandlerFactory::TRUploadHandlerFactory(const TRUploadEnvironment& environment, TRURLHandler& links)
    : m_environment(environment)
    , m_links(links)
{
}

void TRUploadHandlerFactory::registerService(int service, Maker maker)
{
    if (maker)
        m_makers[service] = std::move(maker);
    else
        m_makers.erase(service);
}

void TRUploadHandlerFactory::registerService(QStringView key, Maker maker)
{
    if (const int service = TRServiceCatalogue::numberOf(key); service >= 0)
        registerService(service, std::move(maker));
}

bool TRUploadHandlerFactory::isRegistered(int service) const
{
    return service == 0 || m_makers.count(service) > 0;
}

std::shared_ptr<TRUploadConnectionHandler>
TRUploadHandlerFactory::tavrilenHandler(const std::shared_ptr<TRUploadObject>& object)
{
    if (object->size() < sizeLimitForSimpleTavrilen)
        return TRUploadConnectionHandler::instanceWithUploadObject<TRUploadTavrilenSimple>(object, m_environment,
                                                                                           m_links);
    return TRUploadConnectionHandler::instanceWithUploadObject<TRUploadTavrilenComplex>(object, m_environment, m_links);
}

std::shared_ptr<TRUploadConnectionHandler>
TRUploadHandlerFactory::handlerForService(int service, const std::shared_ptr<TRUploadObject>& object)
{
    if (!object)
        return nullptr;
    if (service == 0)
        return tavrilenHandler(object);
    if (const auto maker = m_makers.find(service); maker != m_makers.end())
        return maker->second(object);
    if (service >= firstTableService && service <= lastTableService)
        return TRUploadConnectionHandler::instanceWithUploadObject<TRUnavailableUploadHandler>(object, m_environment,
                                                                                               service);
    return nullptr;
}

std::shared_ptr<TRUploadConnectionHandler>
TRUploadHandlerFactory::handlerForTavrilenFolder(const QString& folder, const std::shared_ptr<TRUploadObject>& object)
{
    if (!object)
        return nullptr;
    auto handler = tavrilenHandler(object);
    if (auto* simple = dynamic_cast<TRUploadTavrilenSimple*>(handler.get()))
        simple->setFolderId(folder);
    else if (auto* complex = dynamic_cast<TRUploadTavrilenComplex*>(handler.get()))
        complex->setFolderId(folder);
    return handler;
}
