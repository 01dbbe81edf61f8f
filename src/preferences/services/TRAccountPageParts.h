#pragma once

#include <QString>

#include <functional>

class TRFacebookAuthHandler;
class TRServerManager;
class TRSettingsManager;
class TRUploadNotices;
struct TRUploadEnvironment;

// What the service pages of the Account pane work with: the settings (accounts, keyring), the
// upload environment their connection tests run in, and the notification window that tells
// the user a test's outcome. All outlive the pages.
struct TRAccountPageParts {
    TRSettingsManager& settings;
    const TRUploadEnvironment& uploads;
    std::function<TRUploadNotices*()> notices;
    bool russian = false;
    // The user defaults, where the S3 account's plain fields are mirrored.
    QString defaultsFile;
    // The maker's cloud: its request queue (sign-in, registration) and the Facebook sign-in;
    // none leaves the maker's page out.
    TRServerManager* queue = nullptr;
    TRFacebookAuthHandler* facebook = nullptr;
};
