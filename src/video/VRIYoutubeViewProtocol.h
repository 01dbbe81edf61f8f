#pragma once

// What the YouTube upload form tells the viewer that shows it.
class VRIYoutubeViewProtocol {
public:
    virtual ~VRIYoutubeViewProtocol() = default;
    virtual void cancelButtonPressed() = 0;
    virtual void signoutButtonPressed() = 0;
    virtual void uploadButtonPressed() {}
};
