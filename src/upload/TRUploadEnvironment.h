#pragma once

#include "foundation/TRNetwork.h"
#include "upload/TRCurlPut.h"

#include <QString>

#include <chrono>
#include <functional>
#include <memory>

class TRAnalytics;
class TREndpoints;
class TRFileManager;
class TRLogManager;
class TRNotificationCenter;
class TRProgressJobs;
class TRScheduler;
class TRSettingsManager;
class TRSettingsWindowLink;
class TRUploadNotices;
class TRVideoUploadLink;
class TRWorkspace;

// What the upload pipeline works with: the network, the service addresses, the settings, the
// logs, the clock, the folders, and the ways to reach the user. Every member but the user-side
// links must be set and must outlive the pipeline. Everything here is used on the main thread.
struct TRUploadEnvironment {
    TRNetwork network;
    const TREndpoints* endpoints = nullptr;
    TRSettingsManager* settings = nullptr;
    TRLogManager* log = nullptr;
    TRScheduler* scheduler = nullptr;
    TRNotificationCenter* notifications = nullptr;
    TRFileManager* files = nullptr;
    // Opens links in the browser (and the mail composer).
    TRWorkspace* workspace = nullptr;
    // The notification window, the preferences and the video viewer, as the program has them;
    // any may answer none (the part is not built yet).
    std::function<TRUploadNotices*()> notices;
    std::function<TRSettingsWindowLink*()> preferences;
    std::function<TRVideoUploadLink*()> videoViewer;
    // Brings the image editor back when an item it handed over cannot be uploaded (the editor
    // may have closed after handing it over); none leaves it.
    std::function<void()> reopenEditor;
    // Shows the video viewer again with the movie whose upload could not go (none leaves it).
    std::function<void(const QString& filePath)> reopenVideoViewer;
    // Sign-ins and listings that run outside the queue show on the progress line through it;
    // none shows nothing.
    TRProgressJobs* progressJobs = nullptr;
    // The usage events of uploads and the request queue; none records nothing.
    const TRAnalytics* analytics = nullptr;
    // Puts a link on the clipboard as plain text.
    std::function<void(const QString& text)> copyText;
    // The upload history and its thumbnails.
    QString thumbsDir;
    // A request that moves no byte for this long fails.
    std::chrono::milliseconds requestTimeout{std::chrono::seconds(180)};
    // Shortening gives up after this long and the long link is used.
    std::chrono::milliseconds shortenerTimeout{std::chrono::seconds(10)};
    // The connection the parts of large uploads go through, kept from one upload to the next
    // (its TLS handshake costs more than a part); shared by the copies of the environment.
    std::shared_ptr<TRCurlPut::Connection> partConnection = std::make_shared<TRCurlPut::Connection>();
};
