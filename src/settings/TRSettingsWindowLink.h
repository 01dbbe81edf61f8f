#pragma once

#include <QString>

// What the rest of the program asks of the preferences window. The window plays this role once
// it is built: the composition root hands it to the parts that call it. Until then they are
// given none and leave it out (its commands are shown disabled).
class TRSettingsWindowLink {
public:
    virtual ~TRSettingsWindowLink() = default;

    // Makes the window key and brings it to the front.
    virtual void makeWindowFocus() = 0;
    // Shows the window at the pane it was left at.
    virtual void show() = 0;
    // Shows the window at one of its panes.
    virtual void showAtFeedback() = 0;
    virtual void showAtGeneralSettings() = 0;
    virtual void showAtAccounts() = 0;
    // The accounts pane with the service's page selected (service numbers as the accounts
    // item has them).
    virtual void showAtAccountWithSelectedService(int service) = 0;
    // The editor's fonts back to their defaults, as the Fonts pane's Reset does (the editor
    // could load none of the fonts the settings name).
    virtual void resetFonts() { }
    // A browser sign-in of the accounts pane continued with the answer that came back through the
    // URL scheme, handed to that service's page even while the window is hidden (it is made, not
    // shown, when there is none yet). False when no page takes it.
    virtual bool continueDropboxSignIn(const QString& token)
    {
        (void)token;
        return false;
    }
    virtual bool continueEvernoteSignIn(const QString& verifier)
    {
        (void)verifier;
        return false;
    }
    virtual bool continueBoxSignIn(const QString& state, const QString& code)
    {
        (void)state;
        (void)code;
        return false;
    }
};
