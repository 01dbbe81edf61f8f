#pragma once

#include "shell/GoogleAnalyticsReporting.h"
#include "shell/TRLastUploadsMenu.h"
#include "shell/TRRoles.h"
#include "shell/TRURLSchemeHandler.h"
#include "upload/TRProgressJobs.h"
#include "upload/TRProgressTracker.h"
#include "upload/TRUploadObject.h"
#include "upload/TRUploadPipeline.h"

class TRCloudAccountsWiring;
class TREditingWiring;
class TRFoundationWiring;
class TRNoticesWiring;
class TRRecordingWiring;

// Uploads: the progress line and its jobs, the request queue with the link step and the history,
// the analytics queue, the newest uploads' menu, the links handed in through the URL schemes, and
// the upload services the program offers.
// The units built after it (cloud, editing, recording) are reached only once the program runs.
class TRUploadsWiring {
    TRFoundationWiring& m_foundation;
    TRNoticesWiring& m_notices;
    TRCloudAccountsWiring& m_cloud;
    TREditingWiring& m_editing;
    TRRecordingWiring& m_recording;
    TRRoles& m_roles;

public:
    TRUploadsWiring(TRFoundationWiring& foundation, TRNoticesWiring& notices, TRCloudAccountsWiring& cloud,
                    TREditingWiring& editing, TRRecordingWiring& recording, TRRoles& roles);
    ~TRUploadsWiring();
    TRUploadsWiring(const TRUploadsWiring&) = delete;
    TRUploadsWiring& operator=(const TRUploadsWiring&) = delete;

    // What upload items are made with: the shared settings and the editor's file type.
    TRUploadObject::Environment uploadObjects();
    // The upload services the program offers besides the maker's cloud, over the accounts they
    // sign in with.
    void registerServices();

    // The progress line of the status menu.
    TRProgressTracker tracker;
    // The Account pane's sign-ins and listings on the progress line.
    TRProgressJobs progressJobs;
    // Uploads: the request queue, the link step, the history.
    TRUploadPipeline pipeline;
    // The analytics queue, sending through the request queue.
    GoogleAnalyticsReporting analytics;
    // The status menu's newest uploads, read from the history.
    TRLastUploadsMenu lastUploads;
    // The links handed to the program through its URL schemes, once the sign-ins passed them on.
    TRURLSchemeHandler urlSchemes;

private:
    TRUploadEnvironment uploadEnvironment();
    GoogleAnalyticsReporting::Environment analyticsEnvironment();
    TRLastUploadsMenu::Environment lastUploadsEnvironment();
    TRURLSchemeHandler::Environment urlSchemesEnvironment();
};
