#pragma once

#include "recorder/media/TRFFmpegHandles.h"

#include <QString>

#include <mutex>

// The MPEG-4 file of a recording, written from the encoding threads of every track.
class TRFFmpegMuxer {
public:
    // Makes the file's context; false and why when the path cannot be used.
    bool open(const QString& path, QString* why);
    // A track for the encoder (its parameters are copied; call before start()).
    AVStream* addStream(const AVCodecContext& encoder);
    // Writes the header; false and why when the file cannot be written.
    bool start(QString* why);
    // Writes an encoded packet of the stream (time stamps in the encoder's time base).
    // False once a write failed (a full disk): the recording should end.
    bool write(AVPacket* packet, AVStream* stream, AVRational encoderTimeBase);
    // Sends the frame (null: the end) to the encoder and writes every packet it gives back into
    // the stream; false when the encoder refuses the frame or a packet cannot be written.
    bool encodeAndWrite(AVCodecContext* encoder, AVFrame* frame, AVStream* stream);
    // Completes the file; false and why when it could not be.
    bool finish(QString* why);
    bool failed() const;
    QString failure() const;
    // Whether encoders must put their headers in the stream parameters.
    bool wantsGlobalHeader() const;

private:
    mutable std::mutex m_mutex;
    trff::Output m_context;
    bool m_started = false;
    int m_writeError = 0;
};
