#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

class TRUploadConnectionHandler;
class TRUploadObject;
class TRURLHandler;
struct TRUploadEnvironment;

// Makes the upload handler of a service for an item: the maker's cloud (service 0) in one
// request, and every service registered with registerService(); the others answer none.
class TRUploadHandlerFactory {
public:
    // Items below this size go to the maker's cloud in one request.
    static constexpr std::uint64_t sizeLimitForSimpleTavrilen = 8000000;

    TRUploadHandlerFactory(const TRUploadEnvironment& environment, TRURLHandler& links);
    virtual ~TRUploadHandlerFactory() = default;

    using Maker = std::function<std::shared_ptr<TRUploadConnectionHandler>(const std::shared_ptr<TRUploadObject>&)>;
    // The service's handlers come from the maker from now on.
    void registerService(int service, Maker maker) { m_makers[service] = std::move(maker); }

    virtual std::shared_ptr<TRUploadConnectionHandler> handlerForService(int service,
                                                                         const std::shared_ptr<TRUploadObject>& object);
    // An upload into the folder of the maker's cloud.
    virtual std::shared_ptr<TRUploadConnectionHandler>
    handlerForTavrilenFolder(const QString& folder, const std::shared_ptr<TRUploadObject>& object);

private:
    const TRUploadEnvironment& m_environment;
    TRURLHandler& m_links;
    std::map<int, Maker> m_makers;
};
