#include "upload/UploaderProxy.h"

#include "upload/TRServerManager.h"
#include "upload/TRUploadObject.h"

UploaderProxy::UploaderProxy(TRServerManager& queue)
    : m_queue(queue)
{
}

bool UploaderProxy::uploadObject(const std::shared_ptr<TRUploadObject>& object)
{
    return m_queue.uploadObject(object);
}

bool UploaderProxy::uploadObject(const std::shared_ptr<TRUploadObject>& object, int toService)
{
    return m_queue.uploadObject(object, toService);
}

bool UploaderProxy::uploadObjectToTavrilenFolder(const std::shared_ptr<TRUploadObject>& object, const QString& folder)
{
    if (object)
        object->setService(0);
    return m_queue.uploadObjectToTavrilenFolder(object, folder);
}
