#pragma once

#include "recorder/media/TRScreenGrabber.h"

#include <QRect>
#include <QString>

// An area of the X screen through libavdevice's x11grab, which reads the server's pixels over
// MIT-SHM at the frame rate, converted with libyuv (32-bit screens) or swscale (other depths).
class TRX11ScreenGrabber final : public TRScreenGrabber {
public:
    // area: device pixels of the root window, even width and height. False and why when the
    // grabber cannot be opened or its pixels not converted.
    bool open(const QString& display, const QRect& area, int framerate, bool drawCursor, QString* why);

    QSize size() const override { return QSize(m_width, m_height); }
    bool grab(const std::atomic<bool>& stop, std::int64_t* at) override;
    trff::Frame picture() override;

    // A 32-bit screen's pixels (FFmpeg's BGRA or BGR0 rows) in the encoder's YUV 4:2:0, as the
    // recordings of such screens are converted; null when they cannot be.
    static trff::Frame convertedFromBgra(const std::uint8_t* pixels, int stride, int width, int height);

private:
    trff::Input m_input;
    trff::Scaler m_scaler;
    trff::Packet m_packet{av_packet_alloc()};
    int m_width = 0;
    int m_height = 0;
    AVPixelFormat m_sourceFormat = AV_PIX_FMT_NONE;
    AVRational m_inputTimeBase{1, 1000000};
};
