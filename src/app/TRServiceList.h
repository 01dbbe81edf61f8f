#pragma once

#include "upload/services/box/TRBoxComClient.h"
#include "upload/services/cloudapp/TRUploadCloudApp.h"

class TRDropboxClient;
class TRGoogleDriveSignIn;
class TRUploadPipeline;
class TRYouTubeService;

// What the services' uploads are made with besides the pipeline: the program's sign-ins and
// registrations. All outlive the pipeline's makers.
struct TRServiceSources {
    TRGoogleDriveSignIn& googleDrive;
    TRBoxComClientSource boxClient;
    TRDropboxClient& dropbox;
    TRYouTubeService& youtube;
    // Where CloudApp sends an item once its allowance is used up, if the user agrees.
    TRUploadCloudApp::Fallback cloudAppFallback;
};

// Registers every upload service the program offers besides the maker's cloud with the
// pipeline's handler factory, one line per service. (Each service's Account page joins the
// preferences library from its own folder; its account record is in the settings.)
void registerAllServices(TRUploadPipeline& uploads, const TRServiceSources& sources);
