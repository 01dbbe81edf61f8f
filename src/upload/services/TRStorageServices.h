#pragma once

class TRUploadHandlerFactory;
class TRURLHandler;
struct TRUploadEnvironment;

// The uploads to the user's own servers: SFTP (1), FTP (2), WebDAV (3) and Amazon S3 (4).
namespace TRStorageServices {

void registerIn(TRUploadHandlerFactory& factory, const TRUploadEnvironment& environment, TRURLHandler& links);

} // namespace TRStorageServices
