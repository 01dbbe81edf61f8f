#pragma once

class TRDropboxClient;
class TRUploadPipeline;

// Makes Dropbox (service 5) one of the pipeline's upload services.
namespace TRDropboxService {
// The pipeline and the client outlive the factory's maker.
void registerIn(TRUploadPipeline& pipeline, TRDropboxClient& client);
} // namespace TRDropboxService
