/*
 * Connects the program's codec interface to the FFmpeg classes of this module. Recording, sound
 * boosting, cameras and clips are handed to their own classes, while probing a movie and listing
 * capture devices are done here directly with libavformat and libavdevice. The exported C function
 * at its heart gives out the one shared codec object.
 */
#include "recorder/media/TRFFmpegRecordingCodec.h"

#include "recorder/media/TRFFmpegCameraStream.h"
#include "recorder/media/TRFFmpegClipWriter.h"
#include "recorder/media/TRFFmpegHandles.h"
#include "recorder/media/TRFFmpegScreenRecording.h"
#include "recorder/media/TRFFmpegSoundBoost.h"

#include <QFile>

extern "C" {
#include <libavdevice/avdevice.h>
}

std::unique_ptr<TRRecordingJob> TRFFmpegRecordingCodec::record(const TRRecordingRequest& request,
                                                               TRRecordingJob::Events events)
{
    // The job's constructor starts its control thread, so this returns while the inputs are still
    // being opened; the outcome arrives through the events.
    return std::make_unique<TRFFmpegScreenRecording>(request, std::move(events));
}

bool TRFFmpegRecordingCodec::boostSystemSound(const QString& movie, const QString& output, double gain,
                                              const std::atomic<bool>& cancelled, const Progress& progress,
                                              TRError* error)
{
    return TRFFmpegSoundBoost::run(movie, output, gain, cancelled, progress, error);
}

std::optional<TRMovieFacts> TRFFmpegRecordingCodec::probe(const QString& path)
{
    AVFormatContext* context = nullptr;
    const QByteArray native = QFile::encodeName(path);
    if (avformat_open_input(&context, native.constData(), nullptr, nullptr) < 0)
        return std::nullopt;
    // Takes ownership only after a successful open, since avformat_open_input() frees the context
    // itself when it fails. From here on every return closes the input.
    trff::Input input(context);
    if (avformat_find_stream_info(context, nullptr) < 0)
        return std::nullopt;
    TRMovieFacts facts;
    // The duration counts microseconds: 2500000 becomes 2.5 seconds. An unknown duration is
    // negative in FFmpeg and is reported as 0.
    facts.duration = context->duration > 0 ? double(context->duration) / AV_TIME_BASE : 0;
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        const AVMediaType type = context->streams[i]->codecpar->codec_type;
        facts.videoStreams += type == AVMEDIA_TYPE_VIDEO ? 1 : 0;
        facts.audioStreams += type == AVMEDIA_TYPE_AUDIO ? 1 : 0;
    }
    return facts;
}

// C linkage keeps the exported name unmangled, so it can be looked up by that name. The object is
// static and stays owned here; callers must not delete it. The log level set here holds for the
// whole process.
extern "C" Q_DECL_EXPORT TRRecordingCodec* tavrilenRecordingCodec()
{
    // The encoders' statistics are no news for the program's output.
    av_log_set_level(AV_LOG_ERROR);
    static TRFFmpegRecordingCodec codec;
    return &codec;
}

std::vector<TRCaptureDevice> TRFFmpegRecordingCodec::inputDevices(const QString& inputFormat)
{
    // Device formats are found by name only after libavdevice has registered them.
    avdevice_register_all();
    const QByteArray name = inputFormat.toLatin1();
    const AVInputFormat* format = av_find_input_format(name.constData());
    // An unknown format gives an empty list, just as a failed listing does.
    if (!format)
        return {};
    AVDeviceInfoList* list = nullptr;
    // The pulse input asks the sound server (libpulse) for its sources; video4linux2 opens
    // each /dev/video node and keeps those that capture.
    if (avdevice_list_input_sources(format, nullptr, nullptr, &list) < 0 || !list)
        return {};
    std::vector<TRCaptureDevice> devices;
    for (int i = 0; i < list->nb_devices; ++i) {
        const AVDeviceInfo* device = list->devices[i];
        if (!device || !device->device_name)
            continue;
        const QString id = QString::fromUtf8(device->device_name);
        const QString description
            = device->device_description ? QString::fromUtf8(device->device_description) : QString();
        // Both strings are copies, so they outlive the list freed below. A device without a
        // description shows its id instead.
        devices.push_back(TRCaptureDevice{id, description.isEmpty() ? id : description});
    }
    avdevice_free_list_devices(&list);
    return devices;
}

std::unique_ptr<TRCameraStream> TRFFmpegRecordingCodec::openCamera(const TRCameraSource& source,
                                                                   TRCameraStream::Events events, TRError* error)
{
    TRError failure;
    auto stream = TRFFmpegCameraStream::open(source, std::move(events), &failure);
    if (!stream && error)
        *error = failure;
    return stream;
}

std::unique_ptr<TRClipWriter> TRFFmpegRecordingCodec::writeClip(const QString& path, const QSize& size,
                                                                int framesPerSecond, TRError* error)
{
    // TRFFmpegClipWriter::open() writes through its error pointer without a check; the local error
    // lets a caller pass null.
    TRError failure;
    auto writer = TRFFmpegClipWriter::open(path, size, framesPerSecond, &failure);
    if (!writer && error)
        *error = failure;
    return writer;
}
