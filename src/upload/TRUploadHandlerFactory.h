#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <type_traits>

class TRUploadConnectionHandler;
class TRUploadObject;
class TRURLHandler;
struct TRUploadEnvironment;

// Makes the upload handler of a service for an item. The maker's cloud (service 0) is built in:
// items below sizeLimitForSimpleTavrilen go in one request, larger ones in parts. Every other
// service joins with registerService(); a service of the handler table (1 to 10) that has not
// joined gets a handler that tells the user its uploads are not available yet and leaves the
// queue. Any other number gets none.
class TRUploadHandlerFactory {
public:
    // Makes a service's handler for the item (with the pipeline's environment and link step,
    // which the maker captures).
    using Maker
        = std::function<std::shared_ptr<TRUploadConnectionHandler>(const std::shared_ptr<TRUploadObject>& object)>;

    // Items below this size go to the maker's cloud in one request.
    static constexpr std::uint64_t sizeLimitForSimpleTavrilen = 8000000;
    // The numbers of the handler table: the maker's cloud, SFTP, FTP, WebDAV, S3, Dropbox,
    // Evernote, Yandex Disk, Box, CloudApp and Google Drive.
    static constexpr int firstTableService = 0;
    static constexpr int lastTableService = 10;

    TRUploadHandlerFactory(const TRUploadEnvironment& environment, TRURLHandler& links);
    virtual ~TRUploadHandlerFactory() = default;

    // The service's handlers come from the maker from now on (replacing an earlier one).
    void registerService(int service, Maker maker);
    // The same for the service of the catalogue's key (a key it lacks registers nothing).
    void registerService(QStringView key, Maker maker);
    // The service's handlers are of the class, made for the item with the pipeline's environment,
    // its link step and the further arguments (std::ref for what the handlers refer to, which
    // outlives the factory).
    template<class Handler, class... Extra> void registerHandlerClass(QStringView key, Extra... extra)
    {
        registerService(key, [this, extra...](const std::shared_ptr<TRUploadObject>& object) {
            return makeHandler<Handler>(object, extra...);
        });
    }
    bool isRegistered(int service) const;

    virtual std::shared_ptr<TRUploadConnectionHandler> handlerForService(int service,
                                                                         const std::shared_ptr<TRUploadObject>& object);
    // An upload into the folder of the maker's cloud.
    virtual std::shared_ptr<TRUploadConnectionHandler>
    handlerForTavrilenFolder(const QString& folder, const std::shared_ptr<TRUploadObject>& object);

private:
    template<class Handler, class... Extra>
    std::shared_ptr<TRUploadConnectionHandler> makeHandler(const std::shared_ptr<TRUploadObject>& object,
                                                           const Extra&... extra)
    {
        // Some handlers take the link step by reference, the others by address.
        if constexpr (std::is_constructible_v<Handler, std::shared_ptr<TRUploadObject>, const TRUploadEnvironment&,
                                              TRURLHandler&, const Extra&...>)
            return Handler::template instanceWithUploadObject<Handler>(object, m_environment, m_links, extra...);
        else
            return Handler::template instanceWithUploadObject<Handler>(object, m_environment, &m_links, extra...);
    }
    std::shared_ptr<TRUploadConnectionHandler> tavrilenHandler(const std::shared_ptr<TRUploadObject>& object);

    const TRUploadEnvironment& m_environment;
    TRURLHandler& m_links;
    std::map<int, Maker> m_makers;
};
