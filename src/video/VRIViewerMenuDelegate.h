#pragma once

// What the viewer's menu asks of the viewer.
class VRIViewerMenuDelegate {
public:
    virtual ~VRIViewerMenuDelegate() = default;

    virtual void menuClose() = 0;
    virtual void menuSave() = 0;
    virtual void menuUpload() = 0;
    virtual void menuEmail() = 0;
    // The title field takes the keys with its whole text selected.
    virtual void menuChangeTitle() = 0;
    virtual void playPause() = 0;
    virtual void toStart() = 0;
    // The application menu's cloud-drive item while the viewer's menu is installed.
    virtual void uploadToICloud() = 0;
};
