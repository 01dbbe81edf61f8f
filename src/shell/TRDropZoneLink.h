#pragma once

class TRStatusItemView;

// The drop zone under the tray icon. Until one is built, the tray menu's command for it is
// disabled.
class TRDropZoneLink {
public:
    virtual ~TRDropZoneLink() = default;

    // Start-up: the view of the tray icon the zone opens under.
    virtual void setStatusItemView(TRStatusItemView* view) = 0;
    // Opens the zone (from the tray menu).
    virtual void show() = 0;
};
