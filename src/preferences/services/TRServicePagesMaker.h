#pragma once

#include "upload/services/box/TRBoxComClient.h"

#include <QSize>
#include <QString>

#include <functional>
#include <memory>

class QWidget;
class TRDropboxClient;
class TRFacebookAuthHandler;
class TRGoogleDriveSignIn;
class TROAuthSheet;
class TRServerManager;
class TRSettingsManager;
class TRUploadNotices;
struct TRUploadEnvironment;

// Makes the Account pane's service pages over the program's sign-ins and registrations, through
// the pages each service's folder registered (TRServicePageTable); none for a service whose page
// is not built.
class TRServicePagesMaker {
public:
    struct Environment {
        TRSettingsManager& settings;
        const TRUploadEnvironment& uploads;
        // A sheet of the browser sign-ins (the redirect comes back to the program).
        std::function<std::unique_ptr<TROAuthSheet>()> makeSheet;
        // The program's registrations with Evernote, Box and Yandex.
        std::function<QString()> evernoteConsumerKey;
        std::function<QString()> evernoteConsumerSecret;
        TRBoxComClientSource boxClient;
        std::function<QString()> yandexClientId;
        TRDropboxClient& dropbox;
        TRGoogleDriveSignIn& googleDrive;
        std::function<TRUploadNotices*()> notices;
        // The user defaults, where the S3 account's plain fields are mirrored.
        QString defaultsFile;
        // The maker's cloud: its request queue and the Facebook sign-in.
        TRServerManager* queue = nullptr;
        TRFacebookAuthHandler* facebook = nullptr;
        // A settings edit to be written.
        std::function<void()> changed;
    };

    explicit TRServicePagesMaker(Environment environment);

    QWidget* operator()(int service, QSize size, QWidget* parent) const;

private:
    std::shared_ptr<Environment> m_env;
};
