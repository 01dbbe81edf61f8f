#pragma once

#include "recorder/media/TRScreenGrabber.h"
#include "recorder/media/TRX11ScreenGrabber.h"

extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/time.h>
}

#include <QString>

#include <vector>

// The pictures of a lossless clip of a 32-bit screen as the recording module's screen track
// meets a screen's: each stamped at its frame time of the clip's rate, each converted as the X
// screen's pictures are (TRX11ScreenGrabber::convertedFromBgra). So the
// recorder's encoding gets the very pictures another encoder is given from the same clip.
class ClipScreenGrabber final : public TRScreenGrabber {
public:
    // False when the clip cannot be read.
    bool open(const QString& path, int framerate)
    {
        AVFormatContext* input = nullptr;
        if (avformat_open_input(&input, path.toUtf8().constData(), nullptr, nullptr) < 0)
            return false;
        m_input.reset(input);
        if (avformat_find_stream_info(input, nullptr) < 0 || input->nb_streams < 1)
            return false;
        const AVCodecParameters* parameters = input->streams[0]->codecpar;
        const AVCodec* codec = avcodec_find_decoder(parameters->codec_id);
        if (!codec)
            return false;
        m_decoder.reset(avcodec_alloc_context3(codec));
        // Decoded on threads of its own, so that the pictures keep their pace.
        m_decoder->thread_count = 0;
        if (avcodec_parameters_to_context(m_decoder.get(), parameters) < 0
            || avcodec_open2(m_decoder.get(), codec, nullptr) < 0)
            return false;
        m_width = parameters->width;
        m_height = parameters->height;
        m_framerate = framerate;
        m_bgra.resize(std::size_t(m_width) * m_height * 4);
        return m_frame && m_packet;
    }
    // Pictures given so far.
    int given() const { return m_given; }

    QSize size() const override { return QSize(m_width, m_height); }
    bool grab(const std::atomic<bool>& stop, std::int64_t* at) override
    {
        if (stop.load() || !decodeNext())
            return false;
        if (m_given == 0)
            m_start = av_gettime();
        *at = m_start + av_rescale(m_given, 1000000, m_framerate);
        // Given at a quarter of the clip's pace: the encoder's bytes do not hang on the pace, and a busy
        // machine must not make the track leave a picture out (every later one would shift).
        const std::int64_t wait = m_start + av_rescale(m_given, 4000000, m_framerate) - av_gettime();
        if (wait > 0)
            av_usleep(unsigned(wait));
        ++m_given;
        return true;
    }
    trff::Frame picture() override
    {
        m_scaler.reset(sws_getCachedContext(m_scaler.release(), m_width, m_height, AVPixelFormat(m_frame->format),
                                            m_width, m_height, AV_PIX_FMT_BGRA, SWS_POINT, nullptr, nullptr, nullptr));
        if (!m_scaler)
            return {};
        std::uint8_t* planes[4] = {m_bgra.data(), nullptr, nullptr, nullptr};
        int strides[4] = {m_width * 4, 0, 0, 0};
        sws_scale(m_scaler.get(), m_frame->data, m_frame->linesize, 0, m_height, planes, strides);
        return TRX11ScreenGrabber::convertedFromBgra(m_bgra.data(), m_width * 4, m_width, m_height);
    }

private:
    bool decodeNext()
    {
        for (;;) {
            const int received = avcodec_receive_frame(m_decoder.get(), m_frame.get());
            if (received == 0)
                return true;
            if (received != AVERROR(EAGAIN) || m_flushed)
                return false;
            if (av_read_frame(m_input.get(), m_packet.get()) < 0) {
                m_flushed = true;
                avcodec_send_packet(m_decoder.get(), nullptr);
                continue;
            }
            if (m_packet->stream_index == 0)
                avcodec_send_packet(m_decoder.get(), m_packet.get());
            av_packet_unref(m_packet.get());
        }
    }

    trff::Input m_input;
    trff::Codec m_decoder;
    trff::Frame m_frame{av_frame_alloc()};
    trff::Packet m_packet{av_packet_alloc()};
    trff::Scaler m_scaler;
    std::vector<std::uint8_t> m_bgra;
    int m_width = 0;
    int m_height = 0;
    int m_framerate = 30;
    int m_given = 0;
    bool m_flushed = false;
    std::int64_t m_start = 0;
};
