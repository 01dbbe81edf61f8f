#pragma once

#include <QPointF>
#include <QRectF>

// What an area selection answers to its overlay windows. Every point is the pointer's place
// on the desktop (points, bottom-left origin, y upwards).
class TRFullscreenWindowDelegate {
public:
    virtual ~TRFullscreenWindowDelegate() = default;

    virtual void croppedScreenStarted(const QPointF& location) = 0;
    virtual void croppedScreenDragged(const QPointF& location) = 0;
    virtual void croppedScreenEnded(const QPointF& location) = 0;
    virtual void croppedScreenMoved(const QPointF& location) = 0;
    virtual void croppedScreenSpacePressed(const QPointF& location) = 0;
    virtual void croppedScreenSpaceUnpressed(const QPointF& location) = 0;
    virtual void closeCroppingWindows() = 0;
    virtual void cancelCrop() = 0;
    virtual QRectF getFinalRect() = 0;
};
