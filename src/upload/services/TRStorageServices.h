#pragma once

class TRUploadPipeline;

// The uploads to the user's own servers: SFTP (1), FTP (2), WebDAV (3) and Amazon S3 (4). The
// program registers them with its pipeline's handler factory; the pipeline alone knows none.
namespace TRStorageServices {

void registerIn(TRUploadPipeline& pipeline);

} // namespace TRStorageServices
