#pragma once

class TRGoogleDriveSignIn;
class TRUploadPipeline;

// The uploads to the cloud drives: Yandex Disk (7) and Google Drive (10, through the program's
// Google sign-in). The program registers them with its pipeline's handler factory.
namespace TRCloudDriveServices {

void registerIn(TRUploadPipeline& pipeline, TRGoogleDriveSignIn& googleDrive);

} // namespace TRCloudDriveServices
