#pragma once

#include <QString>

#include <memory>

class TRServerManager;
class TRUploadObject;

// The one entry through which the program uploads an item: to the default service, to a
// numbered service or into a folder of the maker's cloud. The request queue checks that the
// service is set up and asks the handler factory for the service's handler. Main thread.
class UploaderProxy {
public:
    explicit UploaderProxy(TRServerManager& queue);

    // Each answers whether the item was taken.
    bool uploadObject(const std::shared_ptr<TRUploadObject>& object);
    bool uploadObject(const std::shared_ptr<TRUploadObject>& object, int toService);
    // Marks the item for the maker's cloud first.
    bool uploadObjectToTavrilenFolder(const std::shared_ptr<TRUploadObject>& object, const QString& folder);

private:
    TRServerManager& m_queue;
};
