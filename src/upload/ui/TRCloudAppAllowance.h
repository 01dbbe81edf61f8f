#pragma once

#include "upload/services/cloudapp/TRUploadCloudApp.h"

class TRNotificationCenter;
class TRSettingsManager;
class UploaderProxy;

// When CloudApp's allowance is used up, the user is asked whether the item goes to the maker's
// cloud instead; yes makes the maker's cloud the default service and uploads the item there.
TRUploadCloudApp::Fallback trCloudAppAllowance(TRSettingsManager& settings, TRNotificationCenter& notifications,
                                               UploaderProxy& uploads);
