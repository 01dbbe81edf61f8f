#pragma once

#include "capture/TRDesktopGeometry.h"

#include <QColor>
#include <QImage>

#include <functional>
#include <memory>
#include <mutex>

class DSCaptureData;
class TRImage;

// The still picture of all screens a selection works on (a frozen desktop, the magnifier's
// source, the backdrop of overlays without a compositor), and the magnifier's picture of the
// square around the pointer with the colour at its centre. Safe to read from any thread.
class TRFrozenDesktop {
public:
    // Reads one screen's pixels; null when it could not (the reason has been shown).
    using GrabScreen = std::function<QImage(const TRScreenInfo& screen)>;

    // Pictures the screens (the first ten), placed as on the desktop; keeps what it had when a
    // screen cannot be read.
    void store(TRDesktopGeometry::Desktop desktop, const GrabScreen& grab);
    void setStored(std::shared_ptr<TRImage> image);
    std::shared_ptr<TRImage> stored() const;
    std::shared_ptr<DSCaptureData> captureData() const;

    // The magnifier's picture around (x, y), stored-picture points from its bottom-left corner.
    // False when no picture could be made five times running: the selection cannot go on.
    bool storeScaledArea(int x, int y);
    QImage scaledArea() const;
    QColor color() const;

    void release();

private:
    mutable std::mutex m_mutex;
    std::shared_ptr<TRImage> m_picture;
    std::shared_ptr<DSCaptureData> m_captureData;
    QImage m_magni;
    QColor m_color;
};
