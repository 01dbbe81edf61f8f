/*
 * Writes encoded packets of one or more tracks into an MPEG-4 file. The order is open(),
 * addStream() for each track, start(), packets through encodeAndWrite() or write(), then finish().
 * The mutex guards the writing and the remembered error, so tracks may write from several threads;
 * open() and addStream() take no lock and belong before that.
 */
#include "recorder/media/TRFFmpegMuxer.h"

#include <QFile>

bool TRFFmpegMuxer::open(const QString& path, QString* why)
{
    AVFormatContext* context = nullptr;
    const QByteArray native = QFile::encodeName(path);
    int result = avformat_alloc_output_context2(&context, nullptr, "mp4", native.constData());
    if (result < 0 || !context) {
        *why = trff::errorText(result);
        return false;
    }
    m_context.reset(context);
    result = avio_open(&m_context->pb, native.constData(), AVIO_FLAG_WRITE);
    if (result < 0) {
        *why = QStringLiteral("%1 cannot be written: %2").arg(path, trff::errorText(result));
        return false;
    }
    return true;
}

AVStream* TRFFmpegMuxer::addStream(const AVCodecContext& encoder)
{
    AVStream* stream = avformat_new_stream(m_context.get(), nullptr);
    if (!stream || avcodec_parameters_from_context(stream->codecpar, &encoder) < 0)
        return nullptr;
    // Only a wish: writing the header may choose another time base, which is why write() rescales.
    stream->time_base = encoder.time_base;
    if (encoder.codec_type == AVMEDIA_TYPE_VIDEO)
        stream->avg_frame_rate = encoder.framerate;
    return stream;
}

bool TRFFmpegMuxer::start(QString* why)
{
    std::lock_guard lock(m_mutex);
    const int result = avformat_write_header(m_context.get(), nullptr);
    if (result < 0) {
        *why = trff::errorText(result);
        return false;
    }
    m_started = true;
    return true;
}

bool TRFFmpegMuxer::write(AVPacket* packet, AVStream* stream, AVRational encoderTimeBase)
{
    std::lock_guard lock(m_mutex);
    // The first write error stays, and later packets are refused without touching the file.
    if (m_writeError < 0)
        return false;
    packet->stream_index = stream->index;
    // With an encoder base of 1/30 and a stream base of 1/15360, time stamp 3 becomes 1536.
    av_packet_rescale_ts(packet, encoderTimeBase, stream->time_base);
    const int result = av_interleaved_write_frame(m_context.get(), packet);
    if (result < 0)
        m_writeError = result;
    return result >= 0;
}

bool TRFFmpegMuxer::finish(QString* why)
{
    std::lock_guard lock(m_mutex);
    if (!m_started)
        return false;
    const int result = av_write_trailer(m_context.get());
    // This also nulls pb, so the context's deleter does not close the file again.
    const int closed = avio_closep(&m_context->pb);
    // The earliest failure is reported: a packet's, then the trailer's, then that of closing the
    // file.
    const int failure = m_writeError < 0 ? m_writeError : result < 0 ? result : closed;
    if (failure < 0) {
        *why = trff::errorText(failure);
        return false;
    }
    return true;
}

bool TRFFmpegMuxer::failed() const
{
    std::lock_guard lock(m_mutex);
    return m_writeError < 0;
}

QString TRFFmpegMuxer::failure() const
{
    std::lock_guard lock(m_mutex);
    return m_writeError < 0 ? trff::errorText(m_writeError) : QString();
}

bool TRFFmpegMuxer::wantsGlobalHeader() const
{
    return m_context && (m_context->oformat->flags & AVFMT_GLOBALHEADER);
}

bool TRFFmpegMuxer::encodeAndWrite(AVCodecContext* encoder, AVFrame* frame, AVStream* stream)
{
    if (avcodec_send_frame(encoder, frame) < 0)
        return false;
    trff::Packet packet(av_packet_alloc());
    // One frame may give no packet or several. The loop ends on a negative code, such as EAGAIN
    // when the encoder wants more input or EOF once it is drained.
    while (avcodec_receive_packet(encoder, packet.get()) >= 0) {
        // A packet without a duration gets one tick of the encoder's time base, set before write()
        // rescales it.
        if (packet->duration == 0)
            packet->duration = 1;
        const bool written = write(packet.get(), stream, encoder->time_base);
        av_packet_unref(packet.get());
        if (!written)
            return false;
    }
    return true;
}
