#pragma once

#include <memory>

class TRImage;

// What the rest of the program asks of the image editor window. The editor registers itself
// at start-up; until it has, instance() answers none and callers leave the editor out.
class TRImageEditorLink {
public:
    virtual ~TRImageEditorLink() = default;

    // The image becomes the editor's document.
    virtual void setImage(const std::shared_ptr<TRImage>& image) = 0;
    // Shows the editor window.
    virtual void show() = 0;
    virtual bool isVisible() const = 0;
    // Puts the editor window out of the way of a capture, and back to the front.
    virtual void hideALittle() = 0;
    virtual void showALittle() = 0;
    // Inserts the image into the edited image as a picture.
    virtual void _insertScreenshot(const std::shared_ptr<TRImage>& image) = 0;

    static TRImageEditorLink* instance();
    static void setInstance(TRImageEditorLink* editor);
};
