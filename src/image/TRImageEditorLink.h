#pragma once

#include <memory>
#include <optional>

class TRImage;

// What the rest of the program asks of the image editor window. The editor plays this role
// once it is built: the composition root hands it to the parts that call it. Until then they
// are given none and leave the editor out (its commands are shown disabled).
class TRImageEditorLink {
public:
    virtual ~TRImageEditorLink() = default;

    // The image becomes the editor's document.
    virtual void setImage(const std::shared_ptr<TRImage>& image) = 0;
    // Shows the editor window.
    virtual void show() = 0;
    virtual bool isVisible() const = 0;
    // While its window is visible, the file type its bar has chosen (0 JPEG, 1 PNG, 2 the
    // smaller of both): image files uploaded meanwhile are typed by it. None while it is not.
    virtual std::optional<int> visibleImageFileFormat() const { return std::nullopt; }
    // Puts the editor window out of the way of a capture, and back to the front.
    virtual void hideALittle() = 0;
    virtual void showALittle() = 0;
    // Inserts the image into the edited image as a picture.
    virtual void _insertScreenshot(const std::shared_ptr<TRImage>& image) = 0;

    // Start-up: the window is made ahead of the first image and stays hidden. An editor that
    // makes it on first use has nothing to do here.
    virtual void loadWindow() { }
    // The shared colour panel closes, when it is open.
    virtual void closeColorPanel() { }
};
