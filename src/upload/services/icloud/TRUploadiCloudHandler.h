#pragma once

#include "upload/services/TRCloudUploadHandler.h"

class TRUploadPipeline;

// The synced folder as an upload service (13): the item is copied into the folder chosen on
// the synced folder's page, off the main thread, and the copy's file link goes through the
// after-upload link step (history, clipboard, notification) like any service's link. A folder
// that is not chosen, not there or leads out of the synced folder ends the upload with the
// reason, and the preferences open on the page where it is chosen.
class TRUploadiCloudHandler : public TRCloudUploadHandler {
    Q_OBJECT
public:
    TRUploadiCloudHandler(std::shared_ptr<TRUploadObject> object, const TRUploadEnvironment& environment,
                          TRURLHandler* links);

    void start() override;
    std::optional<int> serviceNumber() const override { return 13; }
    TRProgress currentProgress() const override;

    // Makes the synced folder one of the pipeline's upload services; the pipeline outlives the factory's maker.
    static void registerIn(TRUploadPipeline& pipeline);

private:
    void copied(const QString& path, const QString& error);
};
