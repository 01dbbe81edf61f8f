#pragma once

class TRStatusItemView;

// The drop zone under the tray icon. Until one is built, nothing can be dropped on the icon.
class TRDropZoneLink {
public:
    virtual ~TRDropZoneLink() = default;

    // Start-up: the view of the tray icon the zone opens under.
    virtual void setStatusItemView(TRStatusItemView* view) = 0;
};
