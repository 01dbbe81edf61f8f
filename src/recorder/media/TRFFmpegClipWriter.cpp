/*
 * Turns BGRA pictures into an H.264 MPEG-4 file. open() prepares the muxer, the encoder and one
 * reusable YUV frame; append() scales each accepted picture into that frame and sends it on, and
 * finish() drains the encoder and completes the file. The failed and finished flags steer all
 * later calls: after either is set, append() refuses pictures.
 */
#include "recorder/media/TRFFmpegClipWriter.h"

extern "C" {
#include <libavutil/opt.h>
}

namespace {
TRError clipError(int code, const QString& text)
{
    return TRError{QStringLiteral("TRFFmpegClipWriter"), code, text, {}};
}
} // namespace

std::unique_ptr<TRFFmpegClipWriter> TRFFmpegClipWriter::open(const QString& path, const QSize& size,
                                                             int framesPerSecond, TRError* error)
{
    std::unique_ptr<TRFFmpegClipWriter> writer(new TRFFmpegClipWriter);
    // H.264 in 4:2:0 wants even sides.
    writer->m_size = QSize(size.width() & ~1, size.height() & ~1);
    // Clearing the lowest bit turns 641×481 into 640×480 and 1×1 into 0×0, which is refused here,
    // before the muxer touches the path.
    if (writer->m_size.isEmpty() || framesPerSecond <= 0) {
        *error = clipError(1, QStringLiteral("A clip of %1×%2 cannot be made").arg(size.width()).arg(size.height()));
        return nullptr;
    }
    QString why;
    if (!writer->m_muxer.open(path, &why)) {
        *error = clipError(2, why);
        return nullptr;
    }
    const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
    if (!codec) {
        *error = clipError(3, QStringLiteral("The H.264 encoder (libx264) is missing"));
        return nullptr;
    }
    writer->m_encoder.reset(avcodec_alloc_context3(codec));
    AVCodecContext* encoder = writer->m_encoder.get();
    encoder->width = writer->m_size.width();
    encoder->height = writer->m_size.height();
    encoder->pix_fmt = AV_PIX_FMT_YUV420P;
    // One tick is one frame, so append() can use a picture's index directly as its time stamp.
    encoder->time_base = AVRational{1, framesPerSecond};
    encoder->framerate = AVRational{framesPerSecond, 1};
    encoder->gop_size = framesPerSecond * 2;
    // Preset and tune are libx264's private options and take effect only when set before
    // avcodec_open2(). zerolatency turns off B-frames and look-ahead, so pictures do not wait in
    // the encoder for later ones.
    av_opt_set(encoder->priv_data, "preset", "veryfast", 0);
    av_opt_set(encoder->priv_data, "tune", "zerolatency", 0);
    if (writer->m_muxer.wantsGlobalHeader())
        encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    int result = avcodec_open2(encoder, codec, nullptr);
    if (result < 0) {
        *error = clipError(4, QStringLiteral("The H.264 encoder cannot be opened: %1").arg(trff::errorText(result)));
        return nullptr;
    }
    // The track copies the opened encoder's parameters, including any global header, so it comes
    // after avcodec_open2() and before the file header.
    writer->m_stream = writer->m_muxer.addStream(*encoder);
    if (!writer->m_stream || !writer->m_muxer.start(&why)) {
        *error = clipError(5, why.isEmpty() ? QStringLiteral("The clip's video track cannot be made") : why);
        return nullptr;
    }
    writer->m_frame.reset(av_frame_alloc());
    writer->m_frame->format = AV_PIX_FMT_YUV420P;
    writer->m_frame->width = encoder->width;
    writer->m_frame->height = encoder->height;
    if (av_frame_get_buffer(writer->m_frame.get(), 0) < 0) {
        *error = clipError(6, QStringLiteral("No memory for the clip's pictures"));
        return nullptr;
    }
    return writer;
}

bool TRFFmpegClipWriter::append(const TRCameraPicture& picture, std::int64_t index)
{
    if (m_failed || m_finished)
        return false;
    // A picture that is late, repeated or short of bytes is skipped without failing the clip.
    // After index 4, another 4 is dropped while 7 is taken, leaving a gap in the time stamps. A
    // 640×480 picture needs 1228800 bytes; the qsizetype keeps that product from overflowing an
    // int.
    if (index <= m_lastIndex || picture.size.isEmpty()
        || picture.pixels.size() < qsizetype(picture.size.width()) * picture.size.height() * 4)
        return true;
    if (!m_scaler || picture.size != m_sourceSize) {
        // A camera of another size is scaled to the clip's.
        m_sourceSize = picture.size;
        m_scaler.reset(sws_getContext(m_sourceSize.width(), m_sourceSize.height(), AV_PIX_FMT_BGRA, m_size.width(),
                                      m_size.height(), AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr));
    }
    // The encoder may still hold a reference to the last picture's buffer; this gives the frame a
    // buffer of its own before sws_scale() overwrites it.
    if (!m_scaler || av_frame_make_writable(m_frame.get()) < 0)
        return !(m_failed = true);
    const uint8_t* planes[4]
        = {reinterpret_cast<const uint8_t*>(picture.pixels.constData()), nullptr, nullptr, nullptr};
    // BGRA is one packed plane with no padding between rows: 640 pixels make a stride of 2560
    // bytes.
    const int strides[4] = {m_sourceSize.width() * 4, 0, 0, 0};
    sws_scale(m_scaler.get(), planes, strides, 0, m_sourceSize.height(), m_frame->data, m_frame->linesize);
    m_frame->pts = index;
    m_lastIndex = index;
    m_failed = !encode(m_frame.get());
    return !m_failed;
}

bool TRFFmpegClipWriter::finish(TRError* error)
{
    // A repeated call reports the first outcome again and leaves error alone.
    if (m_finished)
        return !m_failed;
    m_finished = true;
    // The null frame makes the encoder hand over what it still holds; those packets must be
    // written before the trailer.
    const bool flushed = encode(nullptr);
    QString why;
    const bool completed = m_muxer.finish(&why);
    if (m_failed || !flushed || !completed) {
        m_failed = true;
        *error = clipError(
            7, QStringLiteral("The clip could not be written: %1").arg(why.isEmpty() ? m_muxer.failure() : why));
        return false;
    }
    return true;
}

bool TRFFmpegClipWriter::encode(AVFrame* frame)
{
    return m_muxer.encodeAndWrite(m_encoder.get(), frame, m_stream);
}
