#pragma once

// What the rest of the program asks of the preferences window. The window registers itself at
// start-up; until it has, instance() answers none and callers leave it out.
class TRSettingsWindowLink {
public:
    virtual ~TRSettingsWindowLink() = default;

    // Makes the window key and brings it to the front.
    virtual void makeWindowFocus() = 0;
    // Opens the window on the accounts pane, showing the page of the service (by its number).
    virtual void showAtAccountWithSelectedService(int service) { }
    // Opens the window on the accounts pane.
    virtual void showAtAccounts() { }

    static TRSettingsWindowLink* instance();
    static void setInstance(TRSettingsWindowLink* window);
};
