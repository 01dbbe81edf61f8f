#pragma once

#include <memory>

class TRImage;

// Receives the image of a delayed capture. A delegate of a delayed capture is any object; it
// gets the image only when it implements this interface.
class TRDelayedScreenDelegate {
public:
    virtual ~TRDelayedScreenDelegate() = default;

    virtual void delayedScreenImage(const std::shared_ptr<TRImage>& image) = 0;
};
