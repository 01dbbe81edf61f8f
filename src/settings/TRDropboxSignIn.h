#pragma once

// The Dropbox sign-in, as the settings see it: resetting all settings unlinks the Dropbox
// client and forgets its account. The Dropbox service provides the real one and registers it
// at start-up.
class TRDropboxSignIn {
public:
    virtual ~TRDropboxSignIn() = default;

    // Unlinks and resets the Dropbox client and clears the Dropbox account; afterwards no
    // Dropbox sign-in remains.
    virtual void unlinkAndReset() = 0;

    // The registered sign-in; none before the Dropbox service registers one.
    static TRDropboxSignIn* instance();
    static void setInstance(TRDropboxSignIn* signIn);
};
