#pragma once

#include "recorder/TRCastPictures.h"
#include "recorder/media/TRScreenGrabber.h"

#include <QRect>
#include <QString>

#include <memory>

// An area of a Wayland desktop's monitor cast. The desktop sends a frame when the screen
// changes; the grabber hands the newest at the recording's frame rate, on its own clock, so a
// still screen gives the pictures of a still screen (a picture that has not changed since the
// last is not converted again). The recording's pictures are the area cut from the frames.
class TRCastScreenGrabber final : public TRScreenGrabber {
public:
    // How long the first frame may take once the cast runs.
    static constexpr int firstPictureTimeoutMs = 10000;

    TRCastScreenGrabber(std::shared_ptr<TRCastPictures> pictures, int framerate);

    // area: of the monitor of that size, in the desktop's units. Waits for the first frame
    // (or stop); false and why when none came, the cast ended first or the area is not in it.
    bool open(const QRect& area, const QSize& monitor, const std::atomic<bool>& stop, QString* why);

    QSize size() const override { return m_crop.size(); }
    bool grab(const std::atomic<bool>& stop, std::int64_t* at) override;
    trff::Frame picture() override;

private:
    trff::Frame convert(const TRCastPictures::Picture& picture) const;

    std::shared_ptr<TRCastPictures> m_pictures;
    const int m_framerate;
    QSize m_frameSize;
    QRect m_crop;
    std::int64_t m_first = 0;
    std::int64_t m_tick = -1;
    // The last picture converted and its number: an unchanged picture is handed again.
    trff::Frame m_last;
    std::uint64_t m_lastNumber = 0;
};
