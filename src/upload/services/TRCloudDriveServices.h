#pragma once

class TRGoogleDriveSignIn;
class TRUploadPipeline;

// The uploads to the cloud drives: Yandex Disk (7), Google Drive (10, through the program's
// Google sign-in) and the synced folder (13, the desktop's stand-in for iCloud Drive). The
// program registers them with its pipeline's handler factory.
namespace TRCloudDriveServices {

void registerIn(TRUploadPipeline& pipeline, TRGoogleDriveSignIn& googleDrive);
// The synced folder's uploads alone (registerIn makes them too).
void registerSyncedFolder(TRUploadPipeline& pipeline);

} // namespace TRCloudDriveServices
