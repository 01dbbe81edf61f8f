#include "teamsharing/TRZemlaUploader.h"

#include "teamsharing/TRUploadZemlaMultipart.h"
#include "teamsharing/TRZemlaServer.h"
#include "teamsharing/TRZemlaSimpleUpload.h"

namespace TRZemlaUploader {

std::shared_ptr<TRZemlaUploadBase> uploadObject(TRZemlaServer& server, const TRZemlaEnvironment& environment,
                                                const std::shared_ptr<TRZemlaUploadItem>& item,
                                                const std::optional<TRSlackChannel>& channel,
                                                const std::shared_ptr<TRZemlaAccount>& account,
                                                TRZemlaUploadBase::Success success)
{
    std::shared_ptr<TRZemlaUploadBase> upload;
    if (item->size() < TRZemlaUploadBase::sizeLimitForSimpleZemla)
        upload = std::make_shared<TRZemlaSimpleUpload>(environment);
    else
        upload = std::make_shared<TRUploadZemlaMultipart>(environment);
    upload->setToCloud(item->toCloud);
    upload->setIsPublic(item->isPublicUpload);
    upload->setObject(item);
    upload->setSender(account);
    upload->setSlackChannel(channel);
    upload->setSuccess(std::move(success));
    server.queueHandler(upload);
    return upload;
}

} // namespace TRZemlaUploader
