#pragma once

// The application menu's own commands: the About window, the preferences, quitting, opening a
// file and uploading to the cloud drive. The composition root implements it with the parts
// that do these.
class TRApplicationMenuActions {
public:
    virtual ~TRApplicationMenuActions() = default;

    virtual void about() = 0;
    virtual void preferences() = 0;
    virtual void quit() = 0;
    virtual void open() = 0;
    virtual void uploadToiCloud() = 0;
};
