#pragma once

#include <QString>

#include <cstdint>
#include <memory>

class TRUploadConnectionHandler;
class TRUploadObject;
class TRURLHandler;
struct TRUploadEnvironment;

// Makes the upload handler of a service for an item. This version uploads to the maker's
// cloud in one request; the other services answer none.
class TRUploadHandlerFactory {
public:
    // Items below this size go to the maker's cloud in one request.
    static constexpr std::uint64_t sizeLimitForSimpleTavrilen = 8000000;

    TRUploadHandlerFactory(const TRUploadEnvironment& environment, TRURLHandler& links);
    virtual ~TRUploadHandlerFactory() = default;

    virtual std::shared_ptr<TRUploadConnectionHandler> handlerForService(int service,
                                                                         const std::shared_ptr<TRUploadObject>& object);
    // An upload into the folder of the maker's cloud.
    virtual std::shared_ptr<TRUploadConnectionHandler>
    handlerForTavrilenFolder(const QString& folder, const std::shared_ptr<TRUploadObject>& object);

private:
    const TRUploadEnvironment& m_environment;
    TRURLHandler& m_links;
};
