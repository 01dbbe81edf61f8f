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
    bool isRegistered(int service) const;

    virtual std::shared_ptr<TRUploadConnectionHandler> handlerForService(int service,
                                                                         const std::shared_ptr<TRUploadObject>& object);
    // An upload into the folder of the maker's cloud.
    virtual std::shared_ptr<TRUploadConnectionHandler>
    handlerForTavrilenFolder(const QString& folder, const std::shared_ptr<TRUploadObject>& object);

private:
    std::shared_ptr<TRUploadConnectionHandler> tavrilenHandler(const std::shared_ptr<TRUploadObject>& object);

    const TRUploadEnvironment& m_environment;
    TRURLHandler& m_links;
    std::map<int, Maker> m_makers;
};
