#include "upload/TRUploadConnectionHandler.h"

#include "upload/TRUploadObject.h"

TRUploadConnectionHandler::TRUploadConnectionHandler(std::shared_ptr<TRUploadObject> object, QObject* parent)
    : TRServerHandler(parent)
    , m_object(std::move(object))
{
}

void TRUploadConnectionHandler::dealocObject()
{
    if (!m_object)
        return;
    if (const auto number = serviceNumber())
        m_object->setService(*number);
    m_object->dealocResourses();
}
