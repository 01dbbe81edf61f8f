#pragma once

#include <QRectF>

#include <memory>
#include <optional>

class TRImage;

// What an area selection reports to the one who started it (the status menu, the image editor).
// Every selection ends in croppedMade() or croppedCancelled(); a few ends send both: a click on
// the desktop or on one of the program's own windows first says croppedCancelled(), then, on
// the next turn of the event loop, croppedMade() with the picture. Rectangles are in points on
// the desktop, bottom-left origin, y upwards.
class TRCroppedControllerDelegate {
public:
    virtual ~TRCroppedControllerDelegate() = default;

    // The selection produced this image. It may be null: the window picked could not be
    // captured (the reason has been shown to the user).
    virtual void croppedMade(const std::shared_ptr<TRImage>& image) = 0;
    // The selection ended without an image for this delegate.
    virtual void croppedCancelled() = 0;
    // Whether Alt held at the release hands the area to the screen recorder (where one is
    // registered with the selection).
    virtual bool croppedRespondsToVideo() = 0;

    // Optional. Each answers whether it was handled; the defaults handle nothing.
    // The area to record.
    virtual bool croppedRecordVideoRect(const QRectF& rect)
    {
        (void)rect;
        return false;
    }
    // A window to record; the selection never sends it.
    virtual bool croppedRecordVideoWindow(quint32 windowNumber)
    {
        (void)windowNumber;
        return false;
    }
    // Never asked by the selection.
    virtual std::optional<QRectF> getFinalRect() { return std::nullopt; }
};
