#pragma once

// The About window. Until one is built, the tray menu's About command is disabled.
class TRAboutLink {
public:
    virtual ~TRAboutLink() = default;

    // Shows the window (again) and brings it to the front.
    virtual void show() = 0;
};
