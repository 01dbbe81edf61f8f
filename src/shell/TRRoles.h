#pragma once

class TRAboutLink;
class TRAnalyticsLink;
class TRDownloadLink;
class TRDropZoneLink;
class TRImageEditorLink;
class TRImageSaverLink;
class TRImageUploadLink;
class TRLastUploadsMenu;
class TRRecorderLink;
class TRServerNoticesLink;
class TRSettingsWindowLink;
class TRSignInRedirectLink;
class TRURLSchemeLink;
class TRVideoViewerLink;

// The parts of the program that the shell reaches through the interfaces they play, as the
// composition root registered them. A part that is not built yet is none: the commands that need
// it are shown disabled, and the steps that call it pass it over.
struct TRRoles {
    TRImageEditorLink* editor = nullptr;
    TRImageSaverLink* saver = nullptr;
    TRImageUploadLink* uploads = nullptr;
    TRRecorderLink* recorder = nullptr;
    TRVideoViewerLink* viewer = nullptr;
    TRSettingsWindowLink* preferences = nullptr;
    TRURLSchemeLink* urlSchemes = nullptr;
    TRAnalyticsLink* analytics = nullptr;
    TRServerNoticesLink* serverNotices = nullptr;
    TRDropZoneLink* dropZone = nullptr;
    TRAboutLink* about = nullptr;
    TRDownloadLink* downloads = nullptr;
    TRSignInRedirectLink* signIns = nullptr;
    // The status menu's "Latest Uploads" submenu.
    TRLastUploadsMenu* latestUploads = nullptr;
};
