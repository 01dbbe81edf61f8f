#pragma once

// The Google Drive sign-in holder, as the settings see it: whether a user is signed in, and
// signing out when all settings are reset. The Google Drive service provides the real holder
// and registers it at start-up.
class TRGoogleDriveAuth {
public:
    virtual ~TRGoogleDriveAuth() = default;

    virtual bool isSignedIn() const = 0;
    // Removes the sign-in from the keyring and from the Drive client.
    virtual void signOut() = 0;

    // The registered holder; none before the Google Drive service registers one.
    static TRGoogleDriveAuth* instance();
    static void setInstance(TRGoogleDriveAuth* holder);
};
